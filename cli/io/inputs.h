#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "core/batch/class_list.h"
#include "runtime/temporary_file.h"

namespace tesselin::cli {

// How messages name an input given on a command line: "標準輸入" for "-",
// otherwise the argument made safe to show (DisplayText).
[[nodiscard]] std::string InputDisplayName(std::string_view argument);

// Opens the input named on a command line (UTF-8; "-" is standard input) for
// reading bytes, as OpenFileForReading does. Returns nullptr, with errno set,
// when it cannot be opened.
struct InputCloser {
  void operator()(std::FILE* file) const;
};
using InputHandle = std::unique_ptr<std::FILE, InputCloser>;
[[nodiscard]] InputHandle OpenInput(std::string_view name);

// Opens the file at `path` for reading bytes (a wide name on Windows, so
// every name opens): a regular file, a pipe, a device, anything but a
// folder. Returns nullptr, with errno set, when it cannot be opened (EISDIR
// for a folder).
[[nodiscard]] InputHandle OpenFileForReading(const std::filesystem::path& path);

// What ReadInput did: how many bytes it read, and the system's error when
// the input could not be opened (`opened` false) or read.
struct InputRead {
  bool opened = false;
  std::size_t bytes = 0;
  std::error_code error;
};

// Reads the input named `argument` (UTF-8; "-" is standard input) from its
// start, in pieces handed to `take` in order, until its end or until `limit`
// bytes have come: never more, so that an input that never ends cannot use
// up the memory.
[[nodiscard]] InputRead ReadInput(std::string_view argument, std::size_t limit,
                                  const std::function<void(std::string_view)>& take);

// The bytes of an input named on a command line, for a class list: read in
// order; a regular file is read again from its start on Rewind, and any
// other input (a pipe, a terminal) keeps the bytes it is asked to in a
// private temporary file without a name, read back on Rewind before the
// rest of the input.
class InputBytes : public ByteSource {
 public:
  // `handle` is open (OpenInput); `argument` names it in messages.
  InputBytes(InputHandle handle, std::string_view argument);
  [[nodiscard]] long long Read(char* into, std::size_t size) override;
  [[nodiscard]] bool Keep(std::string_view bytes) override;
  [[nodiscard]] bool Rewind() override;
  void KeepNoMore() override;
  // "無法讀取輸入檔：NAME（reason）", or for the kept bytes "無法寫入暫存檔：…" and
  // "無法讀取暫存檔：…".
  [[nodiscard]] std::string Error() const override { return error_; }

 private:
  InputHandle handle_;
  std::string name_;
  bool seekable_ = false;
  TemporaryFile kept_;
  bool keeping_ = true;
  bool replaying_ = false;
  unsigned long long replayed_ = 0;  // bytes of the kept copy read back
  std::string error_;
};

}  // namespace tesselin::cli
