/*
 * Finds an input that the output would overwrite by comparing file identities instead of names, so
 * that links and different spellings of a path still match. Standard streams take part through
 * their descriptors, which catches a redirection to or from the same file.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "cli/io/same_file.h"
#include "cli/io/standard_output.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

// The device and inode of a regular file, or nullopt.
struct FileId {
  dev_t device;
  ino_t inode;
};

std::optional<FileId> IdOf(std::string_view name, int standard_fd) {
  struct stat info {};
  const int result = IsStandardStreamName(name) ? fstat(standard_fd, &info)
                                                : stat(PathFromUtf8(name).c_str(), &info);
  // A file that does not exist yet fails stat and so matches nothing.
  if (result != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return FileId{info.st_dev, info.st_ino};
}

}  // namespace

std::optional<std::string> SameFileAsOutput(std::string_view output,
                                            const std::vector<std::string>& inputs) {
  const std::optional<FileId> out = IdOf(output, STDOUT_FILENO);
  if (!out) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    const std::optional<FileId> in = IdOf(input, STDIN_FILENO);
    // Inode numbers are unique only within one device, so both must agree.
    if (in && in->device == out->device && in->inode == out->inode) {
      return input;
    }
  }
  return std::nullopt;
}

}  // namespace tesselin::cli
