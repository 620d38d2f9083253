#include <cerrno>

#include <sys/stat.h>

#include "runtime/open_file.h"

namespace tesselin {

std::FILE* OpenFileToRead(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A folder opens too, and only its first read would fail: it is refused
  // here, with its cause.
  struct stat info {};
  if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

}  // namespace tesselin
