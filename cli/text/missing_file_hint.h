#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::cli {

// A hint for an import of `group` and the two years from `folders` (each
// file from the first that holds it) that failed because a file is missing:
// which group or year has no file in any of them, which groups and years
// they hold, and the commands that list and make files. Empty
// when both files exist or a year text is not a number (the failure then has
// another cause).
[[nodiscard]] std::string MissingFileHint(const std::vector<std::filesystem::path>& folders,
                                          std::string_view group, std::string_view last_year,
                                          std::string_view this_year);

}  // namespace tesselin::cli
