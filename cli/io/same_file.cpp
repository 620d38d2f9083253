#include "cli/io/same_file.h"

#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/io/inputs.h"
#include "cli/io/standard_output.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

#ifndef _WIN32
// The device and inode of a regular file, or nullopt.
struct FileId {
  dev_t device;
  ino_t inode;
};

std::optional<FileId> IdOf(std::string_view name, int standard_fd) {
  struct stat info {};
  const int result = IsStandardStreamName(name) ? fstat(standard_fd, &info)
                                                : stat(PathFromUtf8(name).c_str(), &info);
  if (result != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return FileId{info.st_dev, info.st_ino};
}
#endif

}  // namespace

std::optional<std::string> SameFileAsOutput(std::string_view output,
                                            const std::vector<std::string>& inputs) {
#ifndef _WIN32
  const std::optional<FileId> out = IdOf(output, STDOUT_FILENO);
  if (!out) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    const std::optional<FileId> in = IdOf(input, STDIN_FILENO);
    if (in && in->device == out->device && in->inode == out->inode) {
      return input;
    }
  }
#else
  // Standard streams are not compared on Windows.
  if (IsStandardStreamName(output)) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!IsStandardStreamName(input) &&
        std::filesystem::equivalent(PathFromUtf8(input), PathFromUtf8(output), error)) {
      return input;
    }
  }
#endif
  return std::nullopt;
}

std::string SameFileText(std::string_view output, std::string_view input) {
  const std::string in = InputDisplayName(input);
  if (IsStandardStreamName(output)) {
    return "標準輸出不可與輸入檔相同：" + in;
  }
  return "輸出檔不可與輸入檔相同：" + DisplayText(output) + " 與 " + in + " 是同一個檔案";
}

}  // namespace tesselin::cli
