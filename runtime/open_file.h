#pragma once

#include <cstdio>
#include <filesystem>

namespace tesselin {

// Opens the file at `path` for reading bytes (a wide name on Windows, so
// every name opens): a regular file, a pipe, a device, anything but a
// folder. Returns the open stream, which the caller closes, or nullptr with
// errno set when it cannot be opened (EISDIR for a folder that the system
// opens). One definition in runtime/posix/, one in runtime/windows/.
[[nodiscard]] std::FILE* OpenFileToRead(const std::filesystem::path& path);

}  // namespace tesselin
