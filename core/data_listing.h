#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace tesselin {

// One distribution file found in a folder.
struct DataFile {
  std::string group;      // the group text of its name
  std::string year_part;  // the year part of its name ("114")
  std::filesystem::path path;
};

// The distribution files that lie in `folder`: the regular files (or links
// to them) whose name is exactly what DistributionFileName gives for some
// year and group, so that an import of that group and year opens them
// ("0114學年度原始成績(x).txt" is not one: no year text gives that name).
// Sorted by group (byte order of its UTF-8), then by year as a number.
// Returns nullopt when the folder cannot be read, with `error` set to the
// system's error.
[[nodiscard]] std::optional<std::vector<DataFile>> ListDataFiles(
    const std::filesystem::path& folder, std::error_code& error);

}  // namespace tesselin
