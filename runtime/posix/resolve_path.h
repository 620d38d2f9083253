#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>

#include <filesystem>

namespace tesselin::system {

// A descriptor entry of /proc: /proc/PID/fd/N or /proc/PID/task/TID/fd/N.
// /proc/self, /proc/thread-self, /dev/fd, /dev/stdout and /dev/stderr are
// links that lead there.
struct DescriptorEntry {
  long long process = -1;
  int descriptor = -1;
};

// Where a path leads: the link-free path of a file (which may not exist
// yet), or a descriptor entry of /proc; or an errno.
struct ResolvedPath {
  std::string path;
  std::optional<DescriptorEntry> entry;
  bool exists = false;
  struct stat info {};
  int error = 0;
  // A link not followed (error EACCES): in a sticky folder that everyone
  // may write, owned neither by the effective user nor by the folder's
  // owner, as the kernel's fs.protected_symlinks refuses it.
  std::string refused_link;
};

// Follows the symbolic links of `target` one by one, as open(2) does (at
// most 40), relative to the working folder; stops at a descriptor entry of
// /proc. A last part that does not exist is a new file (error 0, exists
// false); a missing folder on the way, a file on the way (ENOTDIR), a loop
// (ELOOP), an unreadable link or a link in a shared folder that belongs to
// someone else (EACCES, refused_link) give their errno.
[[nodiscard]] ResolvedPath ResolvePath(const std::filesystem::path& target);

}  // namespace tesselin::system
