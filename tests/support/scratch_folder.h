#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tesselin::testing {

// A new, empty folder of its own under the system's temporary folder, its
// name starting with `name`, removed with everything it holds (whatever
// their permissions) when the object ends. Path() is empty when no folder
// could be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view name = "tesselin");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // The path of `name` inside the folder.
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

// A fresh, empty folder named `name` for the files of one test, inside one
// ScratchFolder of the whole test program that is removed when the program
// ends. A second call with the same name empties the folder again.
[[nodiscard]] std::filesystem::path TestFolder(std::string_view name);

// Writes `bytes` to the file at `path`, made or replaced. Returns `path`, so
// that a test can name the file where it writes it; an empty path when the
// file could not be written in full.
std::filesystem::path WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// Every byte of the file at `path`; empty when it cannot be read.
[[nodiscard]] std::string ReadBytes(const std::filesystem::path& path);

}  // namespace tesselin::testing
