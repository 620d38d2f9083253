#include "cli/text/missing_file_hint.h"

#include "cli/io/data_folder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "core/data_listing.h"
#include "core/score_tables.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

// Whether the file of `group` and `year` lies in any of `folders`.
bool FileExists(const std::vector<std::filesystem::path>& folders, std::string_view year,
                std::string_view group) {
  const std::optional<std::string> name = DistributionFileName(year, group);
  std::error_code error;
  for (const std::filesystem::path& folder : folders) {
    if (name && std::filesystem::is_regular_file(folder / PathFromUtf8(*name), error)) {
      return true;
    }
  }
  return false;
}

// How many groups, and years of a group, a hint names: the rest are counted.
constexpr std::size_t kNamedInHint = 10;

// "，另有 N 個學群" for what a hint leaves out of `count`; empty when it
// leaves nothing out.
std::string MoreText(std::size_t count, std::string_view what) {
  if (count <= kNamedInHint) {
    return {};
  }
  return "，另有 " + WholeToText(static_cast<std::int64_t>(count - kNamedInHint)) + " 個" +
         std::string(what);
}

// "114、115": the first kNamedInHint of them.
std::string Years(const std::vector<std::string>& years) {
  std::string text;
  for (std::size_t i = 0; i < years.size() && i < kNamedInHint; ++i) {
    text += (text.empty() ? "" : "、") + years[i];
  }
  return text;
}

constexpr std::string_view kCommands =
    "（tesselin-cli list 列出資料夾中的資料檔，tesselin-cli make 從成績人數表做出資料檔）";

}  // namespace

std::string MissingFileHint(const std::vector<std::filesystem::path>& folders,
                            std::string_view group, std::string_view last_year,
                            std::string_view this_year) {
  const std::optional<std::string> last_part = YearPart(last_year);
  const std::optional<std::string> this_part = YearPart(this_year);
  if (!last_part || !this_part || !DistributionFileName(last_year, group)) {
    return {};
  }
  const bool last_exists = FileExists(folders, last_year, group);
  const bool this_exists = FileExists(folders, this_year, group);
  if (last_exists && this_exists) {
    return {};
  }
  // The files of every folder looked in; a folder that does not exist holds
  // none, one that cannot be read is named.
  const FolderListing listing = ListDataFolders(folders);
  if (!listing.failure.empty()) {
    return listing.failure + std::string(kCommands);
  }
  const std::string& folder_text = listing.folder_text;
  std::map<std::string, std::vector<std::string>> by_group;
  for (const DataFile& file : listing.files) {
    std::vector<std::string>& years = by_group[file.group];
    if (std::find(years.begin(), years.end(), file.year_part) == years.end()) {
      years.push_back(file.year_part);
    }
  }
  const auto own = by_group.find(std::string(group));
  if (own == by_group.end()) {
    std::string text =
        "資料夾 " + folder_text + " 中沒有學群「" + DisplayText(group) + "」的資料檔";
    if (by_group.empty()) {
      text += "，也沒有其他資料檔";
    } else {
      text += "；有資料檔的學群：";
      std::size_t named = 0;
      for (const auto& [name, years] : by_group) {
        if (named == kNamedInHint) {
          break;
        }
        text += (named++ == 0 ? "" : "，") + DisplayText(name) + "（" + Years(years) +
                MoreText(years.size(), "學年度") + "）";
      }
      text += MoreText(by_group.size(), "學群");
    }
    return text + std::string(kCommands);
  }
  std::string missing;
  if (!last_exists) {
    missing = *last_part;
  }
  if (!this_exists && *this_part != missing) {
    missing += (missing.empty() ? "" : "、") + *this_part;
  }
  return "學群「" + DisplayText(group) + "」沒有 " + missing + " 學年度的資料檔；它有 " +
         Years(own->second) + " 學年度" + MoreText(own->second.size(), "學年度") + "的資料檔" +
         std::string(kCommands);
}

}  // namespace tesselin::cli
