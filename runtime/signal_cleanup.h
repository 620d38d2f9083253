#pragma once

#include <cstddef>
#include <filesystem>

namespace tesselin {

// The temporary files that must go when a signal ends the process: a fixed
// table of plain characters, so that a signal handler touches no allocator
// and no lock.

// What RegisterTemporaryFile() returns for a file it could not take.
inline constexpr std::size_t kNotRegistered = static_cast<std::size_t>(-1);

// Notes `path` (absolute) for removal. Returns its entry, or kNotRegistered
// when the table is full or the path too long (the file is then removed only
// by its owner). Thread-safe.
[[nodiscard]] std::size_t RegisterTemporaryFile(const std::filesystem::path& path);

// Forgets the entry `entry` (kNotRegistered does nothing): its file is gone
// or has become something else.
void UnregisterTemporaryFile(std::size_t entry);

// Removes every file registered now. Async-signal-safe.
void RemoveRegisteredTemporaryFiles();

// Installs handlers for every signal that ends the process and can be caught
// (POSIX: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV and the other
// faults, SIGUSR1, SIGUSR2, the timers' signals, the real-time signals; but
// SIGPIPE and SIGXFSZ, which the programs ignore; on Windows the console's
// Ctrl+C and close events and the C runtime's SIGABRT, SIGSEGV, SIGILL and
// SIGFPE) that remove every registered temporary file and then end the
// process with the signal's usual status. A signal already ignored (nohup)
// or handled (a sanitizer) when it is called is left as it is. Call once at
// the start of a program that writes files; calling it again does nothing.
void InstallOutputFileSignalHandlers();

}  // namespace tesselin
