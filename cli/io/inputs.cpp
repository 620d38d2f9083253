/*
 * Reads command-line inputs as raw bytes, from a named file or standard input. ReadInput makes one
 * bounded pass, while InputBytes supports a second pass over the same input. A seekable input is
 * simply repositioned; for any other, the bytes passed to Keep before Rewind are replayed by Read,
 * which then carries on with the live handle.
 */
#include "cli/io/inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "cli/io/output_target.h"
#include "cli/io/system/files.h"
#include "runtime/errno_text.h"
#include "runtime/open_file.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

std::string InputDisplayName(std::string_view argument) {
  return DisplayText(argument == "-" ? std::string_view("標準輸入") : argument);
}

void InputCloser::operator()(std::FILE* file) const {
  // A handle for "-" wraps the process's own stdin, which must stay open when the handle goes
  // away.
  if (file != nullptr && file != stdin) {
    std::fclose(file);
  }
}

InputHandle OpenInput(std::string_view name) {
  if (name == "-") {
    system::SetBinary(stdin);
    return InputHandle(stdin);
  }
  return OpenFileForReading(PathFromUtf8(name));
}

InputHandle OpenFileForReading(const std::filesystem::path& path) {
  return InputHandle(OpenFileToRead(path));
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
    // Caps the last piece at the limit: with a limit of 100000, the reads ask for 65536 and then
    // 34464 bytes.
    const std::size_t want = std::min(block.size(), limit - read.bytes);
    const std::size_t got = std::fread(block.data(), 1, want, in.get());
    read.bytes += got;
    take(std::string_view(block.data(), got));
    // A short count means end or error, which ferror tells apart after the loop; `take` has by
    // then received the last piece, possibly an empty one.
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
  seekable_ = system::IsSeekable(handle_.get());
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
    // The copy is used up, but returning 0 here would look like the end of the input, so control
    // falls through to the handle.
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
    // fseek clears the end-of-file mark but not the error mark, which would make a later short
    // read in Read count as a failure.
    std::clearerr(handle_.get());
    if (std::fseek(handle_.get(), 0, SEEK_SET) != 0) {
      error_ = "無法讀取輸入檔：" + name_ + "（" + ErrnoText(errno) + "）";
      return false;
    }
    return true;
  }
  keeping_ = false;
  // If Keep stored nothing, no file is open and Read goes straight to the handle.
  replaying_ = kept_.IsOpen();
  replayed_ = 0;
  return true;
}

void InputBytes::KeepNoMore() {
  keeping_ = false;
  // During a replay the copy is still needed; Read discards it once it is exhausted.
  if (!replaying_) {
    kept_.Discard();
  }
}

}  // namespace tesselin::cli
