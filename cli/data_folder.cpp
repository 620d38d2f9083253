/*
 * Picks the folder that holds the distribution files and builds the paths of a group's files in
 * it, converting between UTF-8 text and filesystem paths.
 */
#include "cli/data_folder.h"

#include <optional>

#include "core/score_tables.h"
#include "runtime/paths.h"

namespace tesselin::cli {

std::filesystem::path DataFolder(const std::string& data_dir) {
  if (!data_dir.empty()) {
    return PathFromUtf8(data_dir);
  }
  if (std::optional<std::filesystem::path> folder = ProgramFolder()) {
    return *folder;
  }
  return std::filesystem::path(".");
}

std::vector<std::string> DataFilePaths(const std::filesystem::path& folder, std::string_view group,
                                       std::string_view last_year, std::string_view this_year) {
  std::vector<std::string> paths;
  // Last year's path comes first; a year that names no file leaves no gap, so a lone path may
  // belong to either year.
  for (const std::string_view year : {last_year, this_year}) {
    if (const std::optional<std::string> name = DistributionFileName(year, group)) {
      paths.push_back(PathToUtf8(folder / PathFromUtf8(*name)));
    }
  }
  return paths;
}

}  // namespace tesselin::cli
