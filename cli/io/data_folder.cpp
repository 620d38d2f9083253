/*
 * Chooses the folders for distribution files and turns them into paths or a listing.
 * SearchedFolders builds the ordered list in the form DataFilePaths and ListDataFolders take; in
 * both, an earlier folder wins over a later one. WritableDataFolder picks its single folder by
 * separate tests, so the result need not be the first folder searched. A given `data_dir` bypasses
 * both choices without a check that it exists.
 */
#include "cli/io/data_folder.h"

#include <optional>
#include <set>
#include <system_error>

#include "cli/io/system/files.h"
#include "core/distribution_file.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

std::vector<std::filesystem::path> SearchedFolders(const std::string& data_dir) {
  if (!data_dir.empty()) {
    return {PathFromUtf8(data_dir)};
  }
  std::vector<std::filesystem::path> folders = DataFolders();
  if (folders.empty()) {
    folders.emplace_back(".");
  }
  return folders;
}

std::filesystem::path WritableDataFolder(const std::string& data_dir) {
  if (!data_dir.empty()) {
    return PathFromUtf8(data_dir);
  }
  const std::optional<std::filesystem::path> program = ProgramFolder();
  // An installed program (its shared samples beside it) keeps no data files
  // in its own folder, even where that folder is writable, as bin/ is for root.
  const std::optional<std::filesystem::path> samples = SharedSamplesFolder();
  std::error_code installed_error;
  // The error_code overload reports failure without throwing; a samples path that is unknown,
  // missing or not a directory counts as not installed.
  const bool installed = samples && std::filesystem::is_directory(*samples, installed_error);
  if (program && !installed && system::MayWriteInto(*program)) {
    return *program;
  }
  if (const std::optional<std::filesystem::path> user = UserDataFolder()) {
    std::error_code error;
    std::filesystem::create_directories(*user, error);
    return *user;
  }
  return program.value_or(std::filesystem::path("."));
}

std::vector<std::string> DataFilePaths(const std::vector<std::filesystem::path>& folders,
                                       std::string_view group, std::string_view last_year,
                                       std::string_view this_year) {
  std::vector<std::string> paths;
  for (const std::string_view year : {last_year, this_year}) {
    if (const std::optional<std::string> name = DistributionFileName(year, group)) {
      const std::filesystem::path file = PathFromUtf8(*name);
      const std::optional<std::filesystem::path> found = FindInFolders(folders, file).found;
      if (found) {
        paths.push_back(PathToUtf8(*found));
      } else if (!folders.empty()) {
        paths.push_back(PathToUtf8(folders.front() / file));
      }
    }
  }
  return paths;
}

FolderListing ListDataFolders(const std::vector<std::filesystem::path>& folders) {
  FolderListing listing;
  std::set<std::filesystem::path> seen;
  for (const std::filesystem::path& folder : folders) {
    listing.folder_text +=
        (listing.folder_text.empty() ? "" : "、") + DisplayText(PathToUtf8(folder));
    std::error_code error;
    // The folder's name is already in `folder_text` when it is skipped here. A lone folder is not
    // skipped: ListDataFiles decides whether it becomes a failure.
    if (folders.size() > 1 &&
        std::filesystem::status(folder, error).type() == std::filesystem::file_type::not_found) {
      continue;
    }
    const FolderFiles found = ListDataFiles(folder);
    if (!found.ok) {
      listing.failure =
          "無法讀取資料夾 " + DisplayText(PathToUtf8(folder)) + "（" + found.error.message() + "）";
      return listing;
    }
    for (const DataFile& file : found.files) {
      // The set holds bare file names: if A and B both contain x.txt, the second insert fails and
      // only A's entry is listed.
      if (seen.insert(file.path.filename()).second) {
        listing.files.push_back(file);
      }
    }
  }
  return listing;
}

}  // namespace tesselin::cli
