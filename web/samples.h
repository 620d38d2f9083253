#pragma once

#include <span>
#include <string_view>

namespace tesselin::web {

// A sample distribution file, built into the page: its name (UTF-8) and its
// bytes.
struct SampleFile {
  std::string_view name;
  std::string_view bytes;
};

// The samples of samples/, in the order the build lists them.
[[nodiscard]] std::span<const SampleFile> SampleFiles();

}  // namespace tesselin::web
