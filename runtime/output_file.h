#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tesselin {

// The system's text of the errno value `code` ("Permission denied").
[[nodiscard]] std::string ErrnoText(int code);

// How a target is written. The one rule for every file the programs write:
// only a regular file, or a name that does not exist yet, is replaced
// through a temporary file and a rename; anything else is written in place,
// as a shell's `>` writes it, and never replaced.
enum class OutputWay {
  // A regular file or a new name (at the end of every symbolic link): a
  // private temporary file beside it, renamed over it when it is whole.
  kReplace,
  // A character or block device, a FIFO, or a descriptor of this process
  // named through /proc/self/fd/N (/dev/stdout, /dev/stderr and /dev/fd/N
  // lead there): opened without truncating and written in order. A
  // descriptor of this process is written through that very descriptor, so
  // that one opened for appending (`>> log.txt`) appends, and a regular file
  // behind one is neither truncated nor replaced.
  kStraight,
};

// What PlanOutput() decided for one target.
struct OutputPlan {
  OutputWay way = OutputWay::kReplace;
  // The file at the end of every symbolic link (absolute): the one replaced,
  // or the one opened straight. Empty for a descriptor of this process.
  std::filesystem::path file;
  // A descriptor of this process to write through (POSIX), -1 otherwise.
  int descriptor = -1;
  // Open the file straight for appending: a regular file that another
  // process holds open, named through /proc/PID/fd/N.
  bool append = false;
  // Empty, or why the target is refused, in the system's own words: a
  // folder, a loop of links, a missing folder on the way, a regular file the
  // user may not write (checked as open(2) checks it, so root may write a
  // 0444 file as the shell lets it), a descriptor that is not open or open
  // only for reading.
  std::string error;
};

// Decides how `target` is written; follows symbolic links one by one, as
// open(2) does, and stops at a descriptor of /proc. Touches nothing: a
// target is only looked at (lstat, readlink, fcntl, access).
[[nodiscard]] OutputPlan PlanOutput(const std::filesystem::path& target);

// A private scratch file: created with O_EXCL and mode 0600 (on Windows with
// CREATE_NEW), named ".NAME.XXXXXXXXXXXX.tmp" in a folder, and removed by
// Discard(), by its destruction and by the signal handlers of
// InstallOutputFileSignalHandlers(). Neither copyable nor movable.
class TemporaryFile {
 public:
  TemporaryFile();
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file in `folder` (the system's temporary folder when empty).
  // With `unnamed` (Linux, where /proc/self/fd reopens it) its name is
  // removed as soon as it is open: no other process can open it, and it
  // goes with the process, even one ended by SIGKILL. Returns false (and
  // sets Error() and Name() to the file that could not be made) when the
  // folder does not exist or takes no new file.
  [[nodiscard]] bool Create(const std::filesystem::path& folder, const std::filesystem::path& name,
                            bool unnamed = false);
  // Appends `bytes`. Returns false (and sets Error()) on a write error: a
  // full disk, a file-size limit (EFBIG; SIGXFSZ must then be ignored).
  [[nodiscard]] bool Write(std::string_view bytes);
  // Reads up to `size` bytes at `offset` into `into`. Returns the number
  // read, 0 at the end, -1 on an error (and sets Error()).
  [[nodiscard]] long long ReadAt(unsigned long long offset, char* into, std::size_t size);
  // Removes the file now. Safe at any time, also twice.
  void Discard();

  // A path that opens the file while it exists (/proc/self/fd/N for an
  // unnamed one); empty otherwise.
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The name the file was made under, for messages; after a failed
  // Create() the one that could not be made.
  [[nodiscard]] const std::filesystem::path& Name() const { return name_; }
  [[nodiscard]] bool IsOpen() const { return handle_ != nullptr; }
  // The system's own text of the last failure.
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  friend class OutputFile;
  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::filesystem::path path_;
  std::filesystem::path name_;
  std::string error_;
};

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
// A target written straight (kStraight, standard output included): Write()
// writes through to it, unless Open() is asked to `hold` the output: then
// the bytes wait in a private, unnamed temporary file of the system's
// temporary folder and reach the target only at Commit(), so that a run
// that fails writes nothing to it.
//
// An OutputFile destroyed before Commit(), a failed Commit(), and a process
// ended by SIGINT, SIGTERM or SIGHUP (see InstallOutputFileSignalHandlers)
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
  // Removes the temporary file now and closes the target, leaving a
  // replaced target untouched. Safe to call at any time, also twice.
  void Discard();

  // The temporary file while one is open (beside a replaced target, or the
  // held bytes of one written straight), which a writer that names files
  // itself (libxlsxwriter) may fill instead of calling Write(). Empty for a
  // target written straight and not held.
  [[nodiscard]] const std::filesystem::path& TemporaryPath() const { return temporary_.Path(); }
  // True while the open target is written straight.
  [[nodiscard]] bool Straight() const { return straight_; }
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
  bool CreateTemporary();
  bool WriteStraight(std::string_view bytes);
  bool CopyHeldBytes();
  // Renames the temporary file to the target: over it, or with `replace`
  // false only where there is none.
  bool ReplaceTarget(bool replace = true);
  void CloseTarget();

  TemporaryFile temporary_;
  std::filesystem::path target_;  // a replaced target
  int target_fd_ = -1;            // a target written straight
  bool straight_ = false;
  bool hold_ = false;
  bool open_ = false;
  bool failed_ = false;
  bool pipe_closed_ = false;
  bool target_exists_ = false;  // CommitWithoutReplacing() found the target there
  // The file replaced (POSIX): -1 for a new file.
  int mode_ = -1;
  long long owner_ = -1;
  long long group_ = -1;
  std::string error_;
  std::filesystem::path failed_file_;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP (the console's Ctrl+C and
// close events on Windows) that remove the temporary file of every open
// OutputFile and TemporaryFile and then end the process with the signal's
// usual status. Call once at the start of a program that writes files;
// calling it again does nothing.
void InstallOutputFileSignalHandlers();

}  // namespace tesselin
