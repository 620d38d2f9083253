#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/distribution_file.h"
#include "core/file_warnings.h"

namespace tesselin {

// The distribution files that lie in `folder`: the regular files (or links
// to them) whose name is exactly what DistributionFileName gives for some
// year and group, so that an import of that group and year opens them
// ("0114學年度原始成績(x).txt" is not one: no year text gives that name).
// Sorted by group (byte order of its UTF-8), then by year as a number.
// When the folder cannot be read: ok false and the system's error.
struct FolderFiles {
  bool ok = false;
  std::vector<DataFile> files;
  std::error_code error;
};
[[nodiscard]] FolderFiles ListDataFiles(const std::filesystem::path& folder);

// Why `file` would not import, read exactly as the import reads each of its
// files (ImportFailureText), or nullopt when it would import.
[[nodiscard]] std::optional<std::string> ImportProblem(const DataFile& file);

// What a listing and check say of one data file, from one import of it:
// `problem` is exactly what ImportProblem gives, and `warnings` what check
// warns about it (FileWarnings with the tables the file imported to, or
// without tables when it does not import; none when it cannot be opened).
// Accepts any path; a file that cannot be opened or read gives its problem,
// never an exception.
struct DataFileReport {
  std::optional<std::string> problem;
  std::vector<FileWarning> warnings;
};
[[nodiscard]] DataFileReport ReportDataFile(const DataFile& file);

// The line of a listing for one file: "範例群 114 學年度：可以匯入", or
// "…：無法匯入，" and `problem` when it would not import. The group is made
// safe to show.
[[nodiscard]] std::string DataFileLine(const DataFile& file,
                                       const std::optional<std::string>& problem);

}  // namespace tesselin
