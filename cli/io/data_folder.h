#pragma once

#include "core/data_listing.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tesselin::cli {

// The folders the distribution files are looked up in, in order: `data_dir`
// alone when it is given (UTF-8); otherwise, as the window does, the folder
// of the executable, the user's data folder and the shared samples folder
// (DataFolders of runtime/paths). Falls back to the current directory only
// when the system can tell none of them.
[[nodiscard]] std::vector<std::filesystem::path> SearchedFolders(const std::string& data_dir);

// The folder a new distribution file is written to: `data_dir` when it is
// given (UTF-8); otherwise the folder of the executable when the program may
// write there and is not installed (a portable folder), else the user's data
// folder, created when it is missing (an installed program: one with its
// shared samples folder beside it, whose own folder is never written to). Falls back to the current
// directory only when the system can tell neither.
[[nodiscard]] std::filesystem::path WritableDataFolder(const std::string& data_dir);

// The paths (UTF-8) of the two distribution files of `group` for the two
// years: each in the first of `folders` that holds it, or in the first folder
// when none does; a year or group that names no file gives no path.
[[nodiscard]] std::vector<std::string> DataFilePaths(
    const std::vector<std::filesystem::path>& folders, std::string_view group,
    std::string_view last_year, std::string_view this_year);

// The data files of `folders` as the import looks in them: in order, a file
// that an earlier folder also holds left out (the import takes the earlier
// one's); with more than one folder, a folder that does not exist holds
// none. `folder_text` names the folders for a message ("A、B"); `failure`
// is "無法讀取資料夾 X（reason）" for the first folder that could not be read,
// where the walk stops (as the import stops there): `files` then holds those
// of the folders before it.
struct FolderListing {
  std::vector<DataFile> files;
  std::string folder_text;
  std::string failure;
};
[[nodiscard]] FolderListing ListDataFolders(const std::vector<std::filesystem::path>& folders);

}  // namespace tesselin::cli
