#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tesselin {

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
  kInPlace,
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

// What a name given for an output says before anything is looked at.
enum class OutputNameKind {
  kFile,
  // The empty name, which names nothing.
  kEmpty,
  // A name that ends in a separator, "." or "..": a folder, as the shell's
  // `>` takes it ("keep/" is refused though "keep" is a file).
  kFolder,
};

// The kind of `name` (UTF-8 or the system's own bytes).
[[nodiscard]] OutputNameKind KindOfOutputName(const std::filesystem::path& name);

// Decides how `target` is written; a name of a folder (KindOfOutputName) is
// refused as open(2) refuses it: "Not a directory" when what it names is not
// a folder, "Is a directory" otherwise (also for a name that does not exist); follows symbolic
// links one by one, as open(2) does, and stops at a descriptor of /proc. Touches nothing: a target
// is only looked at (lstat, readlink, fcntl, access).
[[nodiscard]] OutputPlan PlanOutput(const std::filesystem::path& target);

}  // namespace tesselin
