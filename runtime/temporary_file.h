#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tesselin {

// What a file passes on to the file that replaces it: its permissions,
// owner and group (POSIX), and from `file` its ACL and extended attributes.
// The empty one (mode -1) stands for a new file.
struct FileOwnership {
  int mode = -1;
  long long owner = -1;
  long long group = -1;
  std::filesystem::path file;
};

// The ownership of the regular file at `path` (links followed); the empty
// one when there is none or on Windows.
[[nodiscard]] FileOwnership OwnershipOf(const std::filesystem::path& path);

// Why a file could not be put in place where the folder, not the file, is
// to blame: the user may write the file (as the shell's `>` does) but not
// replace it.
enum class ReplaceRefusal {
  kNone,
  // The folder takes no new file (no write permission): no temporary file
  // can be made beside the target.
  kClosedFolder,
  // A sticky folder (/tmp) lets no one but a file's owner replace it.
  kStickyFolder,
  // The target is a mount point (a bind mount): it cannot be renamed over.
  kMountPoint,
};

// A private scratch file: created with O_EXCL and mode 0600 (on Windows with
// CREATE_NEW), named ".NAME.XXXXXXXXXXXX.tmp" in a folder (for a NAME too
// long for that, ".tesselin.XXXXXXXXXXXX.tmp"), and removed by
// Discard(), by its destruction and by the signal handlers of
// InstallOutputFileSignalHandlers() (runtime/signal_cleanup.h), until
// MoveTo() gives it a name of its own. Neither copyable nor movable.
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
  // Gives the open file `ownership` (where the system refuses the owner,
  // the file stays ours, as any new file) and the ACL and extended
  // attributes of the file replaced; for the empty one, what the folder's
  // default ACL gives a new file, or else 0666 less the umask, as the
  // shell's `>` would. Then flushes it to the disk and closes it; it keeps
  // its name and is still removed as before. POSIX only gives ownership.
  // Returns false (and sets Error()) when the mode or an ACL cannot be set
  // or the data not written out.
  [[nodiscard]] bool Seal(const FileOwnership& ownership);
  // Renames the sealed file to `target`: over it (rename(2), MoveFileExW
  // with MOVEFILE_REPLACE_EXISTING), or with `replace` false only while
  // nothing has that name, in one step that no other writer can come
  // between (renameat2 with RENAME_NOREPLACE, or link() on a file system
  // without it; MoveFileExW alone). The file is then the target's and no
  // longer removed. Returns false (and sets Error(), and TargetExisted() for
  // a target that was there) on any failure; the file stays to be removed.
  [[nodiscard]] bool MoveTo(const std::filesystem::path& target, bool replace);
  [[nodiscard]] bool TargetExisted() const { return target_existed_; }
  // After a failed Create() or MoveTo(): whether the folder is to blame.
  [[nodiscard]] ReplaceRefusal Refusal() const { return refusal_; }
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
  // What one attempt at a name gave.
  enum class Attempt { kMade, kTaken, kFailed };
  // Creates the file `candidate` (absolute) exclusively; on kFailed sets
  // Error().
  Attempt CreateNamed(const std::filesystem::path& candidate, bool unnamed);

  struct Handle;
  std::unique_ptr<Handle> handle_;
  std::filesystem::path path_;
  std::filesystem::path name_;
  std::string error_;
  bool target_existed_ = false;
  ReplaceRefusal refusal_ = ReplaceRefusal::kNone;
};

// The folder a library that makes temporary files of its own is to make
// them in while it writes the temporary file `file`: empty where the C
// library's tmpfile() serves (POSIX: the library keeps its own way), the
// folder of `file` on Windows, where tmpfile() makes its file in the root of
// the drive, which a user without administrator rights cannot write. One
// definition in runtime/posix/, one in runtime/windows/.
[[nodiscard]] std::filesystem::path LibraryScratchFolder(const std::filesystem::path& file);

}  // namespace tesselin
