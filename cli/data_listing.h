#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tesselin::cli {

// A hint for an import of `group` and the two years from `folder` that
// failed because a file is missing: which group or year has no file there,
// which groups and years do, and the commands that list and make files. Empty
// when both files exist or a year text is not a number (the failure then has
// another cause).
[[nodiscard]] std::string MissingFileHint(const std::filesystem::path& folder,
                                          std::string_view group, std::string_view last_year,
                                          std::string_view this_year);

}  // namespace tesselin::cli
