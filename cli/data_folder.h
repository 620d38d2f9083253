#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::cli {

// The folder the distribution files are looked up in: `data_dir` when it is
// given (UTF-8), otherwise the folder of the executable, as the window does.
// Falls back to the current directory only when the system cannot tell the
// executable's folder.
[[nodiscard]] std::filesystem::path DataFolder(const std::string& data_dir);

// The paths (UTF-8) of the two distribution files of `group` for the two
// years in `folder`; a year or group that names no file gives no path.
[[nodiscard]] std::vector<std::string> DataFilePaths(const std::filesystem::path& folder,
                                                     std::string_view group,
                                                     std::string_view last_year,
                                                     std::string_view this_year);

}  // namespace tesselin::cli
