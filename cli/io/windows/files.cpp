#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/io/system/files.h"

namespace tesselin::cli {

void system::SetBinary(std::FILE* file) {
  _setmode(_fileno(file), _O_BINARY);
}

bool system::IsSeekable(std::FILE* file) {
  return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_DISK;
}

bool system::ReaderHasGone(int code, int /*fd*/) {
  // A pipe whose reader has gone fails a write with EINVAL here.
  return code == EPIPE || code == EINVAL;
}

bool system::MayWriteInto(const std::filesystem::path& /*folder*/) {
  return true;
}

}  // namespace tesselin::cli
