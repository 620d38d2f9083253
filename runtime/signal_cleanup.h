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

// Installs handlers for SIGINT, SIGTERM and SIGHUP (the console's Ctrl+C and
// close events on Windows) that remove every registered temporary file and
// then end the process with the signal's usual status. Call once at the
// start of a program that writes files; calling it again does nothing.
void InstallOutputFileSignalHandlers();

}  // namespace tesselin
