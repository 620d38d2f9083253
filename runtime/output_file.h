#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tesselin {

// A file that is written whole or not at all. Open() creates a temporary
// file beside the target (same folder, so the final rename never crosses a
// file system); Write() appends to it; Commit() flushes it to the disk and
// renames it over the target in one step (rename(2) on POSIX, MoveFileExW
// with MOVEFILE_REPLACE_EXISTING on Windows). A target that is a symbolic
// link is followed: the file it names is replaced, the link stays. On POSIX
// the new file keeps the permissions of the file it replaces, and is its
// owner's alone until then; a file that is new gets 0666 less the umask.
// Until Commit() succeeds the
// target keeps every byte it had. An OutputFile destroyed before Commit(), a
// failed Commit(), and a process ended by SIGINT, SIGTERM or SIGHUP (see
// InstallOutputFileSignalHandlers) remove the temporary file. Two writers of
// one target each rename a whole file: the target ends as one of them.
//
// Not thread-safe; one writer per object. Neither copyable nor movable.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file for `target`. Returns false (and sets Error())
  // when the folder does not exist or cannot be written, or when a file is
  // already open in this object.
  [[nodiscard]] bool Open(const std::filesystem::path& target);

  // Appends `bytes`. Returns false (and sets Error()) on a write error, for
  // instance a full disk or a file-size limit; the object then stays failed
  // and Commit() refuses.
  [[nodiscard]] bool Write(std::string_view bytes);

  // Flushes, syncs and renames the temporary file over the target. Returns
  // false (and sets Error()) on any failure or after a failed Write(); the
  // temporary file is then removed and the target is untouched.
  [[nodiscard]] bool Commit();

  // Like Commit(), but never replaces anything: the temporary file takes the
  // target's name only while nothing has that name, in one step that no
  // other writer can come between (renameat2 with RENAME_NOREPLACE, or
  // link() on a file system without it, on POSIX; MoveFileExW without
  // MOVEFILE_REPLACE_EXISTING on Windows). Returns false on any failure,
  // with the temporary file removed; TargetExists() then tells whether the
  // failure was a target that exists.
  [[nodiscard]] bool CommitWithoutReplacing();
  [[nodiscard]] bool TargetExists() const { return target_exists_; }

  // Removes the temporary file now, leaving the target untouched. Safe to
  // call at any time, also twice.
  void Discard();

  // The path of the temporary file while one is open, empty otherwise.
  [[nodiscard]] const std::filesystem::path& TemporaryPath() const { return temporary_; }

  // A short description of the last failure (the system's own error text).
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::string error_;
  int mode_ = -1;  // the permissions of the file replaced (POSIX), -1 for a new file
  bool failed_ = false;
  bool target_exists_ = false;  // CommitWithoutReplacing() found the target there

  // Flushes, syncs and closes the temporary file (POSIX: giving it the mode
  // of the file it replaces first). Returns false and sets error_ on failure.
  bool FlushAndClose();
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP (the console's Ctrl+C and
// close events on Windows) that remove the temporary file of every open
// OutputFile and then end the process with the signal's usual status. Call
// once at the start of a program that writes files; calling it again does
// nothing.
void InstallOutputFileSignalHandlers();

}  // namespace tesselin
