#include "core/import.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin {
namespace {

// Opens the distribution file `name` from the first of `folders` that holds
// it; nullptr when none does or it cannot be opened, with `failure` telling
// why (its kind, folder and error).
std::unique_ptr<FieldReader> OpenFromFolders(const std::vector<std::filesystem::path>& folders,
                                             const std::string& name, ImportFailure& failure) {
  failure.file_name = name;
  const FolderSearch search = FindInFolders(folders, PathFromUtf8(name));
  if (!search.found) {
    failure.kind = search.error ? ImportErrorKind::kCannotSearch : ImportErrorKind::kCannotOpen;
    failure.folder = search.unsearchable_folder;
    failure.error =
        search.error ? search.error : std::make_error_code(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  failure.kind = ImportErrorKind::kCannotOpen;
  failure.folder = search.found->parent_path();
  FieldReader::Opened opened = FieldReader::OpenSayingWhy(*search.found);
  failure.error = opened.error;
  return std::move(opened.reader);
}

}  // namespace

ImportResult ImportTables(const std::vector<std::filesystem::path>& folders,
                          std::string_view last_year_text, std::string_view this_year_text,
                          std::string_view group_text, ScoreTables& tables) {
  ImportResult result;
  if (!TypedStrictNumber(last_year_text) || !TypedStrictNumber(this_year_text)) {
    result.failure.kind = ImportErrorKind::kYearNotNumber;
    return result;
  }
  // The two files in year order: the LastYear file is file 1.
  std::array<std::optional<std::string>, kYearCount> names;
  names[Index(ExamYear::LastYear)] = DistributionFileName(last_year_text, group_text);
  names[Index(ExamYear::ThisYear)] = DistributionFileName(this_year_text, group_text);
  if (!names[0] || !names[1]) {
    result.failure.kind = ImportErrorKind::kBadGroupText;
    return result;
  }
  // Both readers close their files when they go out of scope, on every path.
  std::array<std::unique_ptr<FieldReader>, kYearCount> files;
  for (std::size_t year = 0; year < kYearCount; ++year) {
    files[year] = OpenFromFolders(folders, *names[year], result.failure);
    if (!files[year]) {
      result.failure.file = static_cast<int>(year) + 1;
      return result;
    }
  }
  result.failure = ImportFailure{};
  ScoreTables scratch = tables;
  if (auto failure = ImportDistributionFiles(*files[0], *files[1], scratch)) {
    result.failure = std::move(*failure);
    result.failure.file_name = *names[static_cast<std::size_t>(result.failure.file - 1)];
    return result;
  }
  tables = scratch;
  result.ok = true;
  result.top_scores = TopScoresOf(tables);
  return result;
}

ImportResult ImportTables(const std::filesystem::path& folder, std::string_view last_year_text,
                          std::string_view this_year_text, std::string_view group_text,
                          ScoreTables& tables) {
  return ImportTables(std::vector<std::filesystem::path>{folder}, last_year_text, this_year_text,
                      group_text, tables);
}

}  // namespace tesselin
