#pragma once

#include <cstdio>
#include <filesystem>

// The system's own calls behind the general code of cli/io/, one definition
// in cli/io/posix/files.cpp and one in cli/io/windows/files.cpp.
namespace tesselin::cli::system {

// Makes `file` read and write its bytes as they are (binary mode on
// Windows; nothing to do elsewhere).
void SetBinary(std::FILE* file);

// Whether `file` can be read again from its start: a regular file (a disk
// file on Windows), not a pipe, a terminal or a device.
[[nodiscard]] bool IsSeekable(std::FILE* file);

// Whether the write that failed with errno `code` on the descriptor `fd`
// met a reader that has gone (a closed pipe or socket), which a command
// says nothing of. The errno of the write that met it may be long
// overwritten when the stream is flushed: the descriptor is asked too.
[[nodiscard]] bool ReaderHasGone(int code, int fd);

// Whether this process may make files in the folder `folder` (access(2)
// on POSIX; Windows is not asked, and says yes).
[[nodiscard]] bool MayWriteInto(const std::filesystem::path& folder);

}  // namespace tesselin::cli::system
