#pragma once

#include <filesystem>

// The permissions beyond the mode that a file passes on: its access ACL
// and its extended attributes, and a folder's default ACL.
namespace tesselin::system {

// Gives the file open as `fd` (named `path`) the access ACL and the
// extended attributes (user.*, and security.* where the system lets us) of
// the file `from`, as cp -p and sed -i do. Returns 0 (also where the file
// system has no ACLs), or the errno of an ACL that could not be given.
[[nodiscard]] int CopyAclAndAttributes(const std::filesystem::path& from, int fd,
                                       const std::filesystem::path& path);

// Gives the file open as `fd`, new in `folder`, what the folder's default
// ACL gives a file the shell's `>` creates (mode 0666, the umask not
// applied): the default ACL, execute taken from the owner, the mask (or
// the group where there is no mask) and others. Returns 1 when the folder
// has a default ACL and the file has it now, 0 when the folder has none,
// and -errno when it could not be given.
[[nodiscard]] int ApplyDefaultAcl(const std::filesystem::path& folder, int fd);

}  // namespace tesselin::system
