#include "cli/io/inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "cli/io/output_target.h"
#include "runtime/errno_text.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

void SetBinary(std::FILE* file) {
#ifdef _WIN32
  _setmode(_fileno(file), _O_BINARY);
#else
  (void)file;
#endif
}

}  // namespace

std::string InputDisplayName(std::string_view argument) {
  return DisplayText(argument == "-" ? std::string_view("標準輸入") : argument);
}

void InputCloser::operator()(std::FILE* file) const {
  if (file != nullptr && file != stdin) {
    std::fclose(file);
  }
}

InputHandle OpenInput(std::string_view name) {
  if (name == "-") {
    SetBinary(stdin);
    return InputHandle(stdin);
  }
  return OpenFileForReading(PathFromUtf8(name));
}

InputHandle OpenFileForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return InputHandle(_wfopen(path.c_str(), L"rb"));
#else
  InputHandle file(std::fopen(path.c_str(), "rb"));
  // A folder opens too, and only its first read would fail: it is refused
  // here, with its cause.
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    file.reset();
    errno = EISDIR;
  }
  return file;
#endif
}

InputRead ReadInput(std::string_view argument, std::size_t limit,
                    const std::function<void(std::string_view)>& take) {
  InputRead read;
  const InputHandle in = OpenInput(argument);
  if (!in) {
    read.error = std::error_code(errno, std::generic_category());
    return read;
  }
  read.opened = true;
  std::vector<char> block(std::size_t{1} << 16);
  while (read.bytes < limit) {
    const std::size_t want = std::min(block.size(), limit - read.bytes);
    const std::size_t got = std::fread(block.data(), 1, want, in.get());
    read.bytes += got;
    take(std::string_view(block.data(), got));
    if (got < want) {
      break;
    }
  }
  if (std::ferror(in.get())) {
    read.error = std::error_code(errno, std::generic_category());
  }
  return read;
}

InputBytes::InputBytes(InputHandle handle, std::string_view argument)
    : handle_(std::move(handle)), name_(InputDisplayName(argument)) {
#ifdef _WIN32
  seekable_ = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(handle_.get())))) ==
              FILE_TYPE_DISK;
#else
  struct stat info {};
  seekable_ = fstat(fileno(handle_.get()), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

long long InputBytes::Read(char* into, std::size_t size) {
  if (replaying_) {
    const long long got = kept_.ReadAt(replayed_, into, size);
    if (got < 0) {
      error_ =
          "無法讀取暫存檔：" + DisplayText(PathToUtf8(kept_.Name())) + "（" + kept_.Error() + "）";
      return -1;
    }
    if (got > 0) {
      replayed_ += static_cast<unsigned long long>(got);
      return got;
    }
    replaying_ = false;
    kept_.Discard();
  }
  const std::size_t got = std::fread(into, 1, size, handle_.get());
  if (got < size && std::ferror(handle_.get())) {
    error_ = "無法讀取輸入檔：" + name_ + "（" + ErrnoText(errno) + "）";
    return -1;
  }
  return static_cast<long long>(got);
}

bool InputBytes::Keep(std::string_view bytes) {
  if (seekable_ || !keeping_) {
    return true;
  }
  // In the system's temporary folder, private to this process: it has no
  // name.
  if ((!kept_.IsOpen() && !kept_.Create({}, "tesselin-input", /*unnamed=*/true)) ||
      !kept_.Write(bytes)) {
    error_ = TemporaryFileText(kept_.Name(), kept_.Error());
    return false;
  }
  return true;
}

bool InputBytes::Rewind() {
  if (seekable_) {
    std::clearerr(handle_.get());
    if (std::fseek(handle_.get(), 0, SEEK_SET) != 0) {
      error_ = "無法讀取輸入檔：" + name_ + "（" + ErrnoText(errno) + "）";
      return false;
    }
    return true;
  }
  keeping_ = false;
  replaying_ = kept_.IsOpen();
  replayed_ = 0;
  return true;
}

void InputBytes::KeepNoMore() {
  keeping_ = false;
  if (!replaying_) {
    kept_.Discard();
  }
}

}  // namespace tesselin::cli
