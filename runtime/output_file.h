#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/output_plan.h"
#include "runtime/temporary_file.h"

namespace tesselin {

// A target written whole or not at all, as PlanOutput() decides.
//
// A target that is replaced (kReplace): Open() creates a temporary file
// beside it (same folder, so the final rename never crosses a file system);
// Write() appends to it; Commit() flushes it to the disk and renames it over
// the target in one step (rename(2) on POSIX, MoveFileExW with
// MOVEFILE_REPLACE_EXISTING on Windows). A symbolic link is followed: the
// file it names is replaced, the link stays. The temporary file is its
// owner's alone (0600) until Commit(), which gives it the permissions (and,
// where the system lets it, the owner and group) of the file it replaces,
// or for a new file 0666 less the umask. Until Commit() succeeds the target
// keeps every byte it had. Two writers of one target each rename a whole
// file: the target ends as one of them.
//
// A target written straight (kInPlace, standard output included): Write()
// writes through to it, unless Open() is asked to `hold` the output: then
// the bytes wait in a private, unnamed temporary file of the system's
// temporary folder and reach the target only at Commit(), so that a run
// that fails writes nothing to it.
//
// An OutputFile destroyed before Commit(), a failed Commit(), and a process
// ended by SIGINT, SIGTERM or SIGHUP (see InstallOutputFileSignalHandlers in
// runtime/signal_cleanup.h)
// remove every temporary file.
//
// Not thread-safe; one writer per object. Neither copyable nor movable.
class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `target` as PlanOutput() decides. Returns false (and sets Error(),
  // and FailedFile() when the temporary file is to blame) when the target is
  // refused, cannot be opened, or the temporary file cannot be made, or when
  // a target is already open in this object. A FIFO blocks here until it
  // has a reader, as with the shell.
  [[nodiscard]] bool Open(const std::filesystem::path& target, bool hold = false);
  // Opens standard output as a target written straight.
  [[nodiscard]] bool OpenStandardOutput(bool hold = false);

  // Appends `bytes`. Returns false (and sets Error()) on a write error, for
  // instance a full disk, a file-size limit or a reader gone away
  // (PipeClosed()); the object then stays failed and Commit() refuses.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Drops everything written so far and starts again. Returns false for a
  // target written straight and not held, or when no new temporary file can
  // be made.
  [[nodiscard]] bool Restart();
  // Replaces the target, or copies the held bytes to it; closes it. Returns
  // false (and sets Error()) on any failure or after a failed Write(); every
  // temporary file is then removed and a replaced target is untouched.
  [[nodiscard]] bool Commit();
  // Like Commit(), but never replaces anything: the temporary file takes the
  // target's name only while nothing has that name, in one step that no
  // other writer can come between (renameat2 with RENAME_NOREPLACE, or
  // link() on a file system without it, on POSIX; MoveFileExW without
  // MOVEFILE_REPLACE_EXISTING on Windows). A target written straight (a
  // device, a FIFO) is there already. Returns false on any failure, with
  // every temporary file removed; TargetExists() then tells whether the
  // failure was a target that exists.
  [[nodiscard]] bool CommitWithoutReplacing();
  [[nodiscard]] bool TargetExists() const { return target_exists_; }
  // After a failure: whether the folder, not the file, kept an existing
  // target from being replaced (the user may write the file itself).
  [[nodiscard]] ReplaceRefusal Refusal() const { return refusal_; }
  // The file replaced (absolute, at the end of every link) once Open() has
  // decided it; empty for a target written straight.
  [[nodiscard]] const std::filesystem::path& Target() const { return target_; }
  // Removes the temporary file now and closes the target, leaving a
  // replaced target untouched. Safe to call at any time, also twice.
  void Discard();

  // The temporary file while one is open (beside a replaced target, or the
  // held bytes of one written straight), which a writer that names files
  // itself (libxlsxwriter) may fill instead of calling Write(). Empty for a
  // target written straight and not held.
  [[nodiscard]] const std::filesystem::path& TemporaryPath() const { return temporary_.Path(); }
  // True while the open target is written straight.
  [[nodiscard]] bool WritesInPlace() const { return in_place_; }
  // True when the open target is written straight to a terminal.
  [[nodiscard]] bool IsTerminal() const;
  // True when the last failure was a pipe or FIFO whose reader had gone.
  [[nodiscard]] bool PipeClosed() const { return pipe_closed_; }

  // A short description of the last failure (the system's own error text).
  [[nodiscard]] const std::string& Error() const { return error_; }
  // The temporary file the last failure concerns (the name it was made
  // under); empty when it concerns the target itself.
  [[nodiscard]] const std::filesystem::path& FailedFile() const { return failed_file_; }

 private:
  bool Fail(std::string error, const std::filesystem::path& file = {});
  // Forgets what an earlier run left (its failure, target and refusal);
  // false, with an error, while a file is open.
  bool StartOver();
  bool CreateTemporary();
  // Opens the target of `plan` that is written straight (target_fd_).
  bool OpenInPlace(const OutputPlan& plan);
  // A descriptor of standard output of our own, or -1 (errno set).
  static int DuplicateStandardOutput();
  bool WriteInPlace(std::string_view bytes);
  bool CopyHeldBytes();
  // Renames the temporary file to the target: over it, or with `replace`
  // false only where there is none.
  bool ReplaceTarget(bool replace = true);
  // Closes a target written straight; Fail()s when closing reports a loss.
  bool CloseInPlace(bool ok);
  void CloseTarget();

  TemporaryFile temporary_;
  std::filesystem::path target_;  // a replaced target
  int target_fd_ = -1;            // a target written straight
  bool in_place_ = false;
  bool hold_ = false;
  bool open_ = false;
  bool failed_ = false;
  bool pipe_closed_ = false;
  bool target_exists_ = false;  // CommitWithoutReplacing() found the target there
  FileOwnership ownership_;     // of the file replaced: the empty one for a new file
  ReplaceRefusal refusal_ = ReplaceRefusal::kNone;
  std::string error_;
  std::filesystem::path failed_file_;
};

}  // namespace tesselin
