#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/subjects.h"
#include "runtime/field_reader.h"

namespace tesselin {

// Scores run from 0 to 100; a table has one entry more, so that entry s + 1
// can be read for every score s.
inline constexpr int kTopPossibleScore = 100;
inline constexpr std::size_t kTableSize = 102;
inline constexpr std::size_t kRecordCount = 101;
inline constexpr std::size_t kFieldsPerFile = kRecordCount * kSubjectCount;  // 505

// Entry i (0 to 100) is the number of examinees who scored i or more. Entry
// 101 is never written and stays 0.
using CumulativeTable = std::array<double, kTableSize>;

// The five tables of one year, in subject order.
using YearTables = std::array<CumulativeTable, kSubjectCount>;

// The ten cumulative tables, one per year and subject; every entry starts 0.
class ScoreTables {
 public:
  [[nodiscard]] const CumulativeTable& Table(ExamYear year, Subject subject) const {
    return tables_[Index(year)][Index(subject)];
  }
  CumulativeTable& Table(ExamYear year, Subject subject) {
    return tables_[Index(year)][Index(subject)];
  }
  [[nodiscard]] const YearTables& Year(ExamYear year) const { return tables_[Index(year)]; }
  YearTables& Year(ExamYear year) { return tables_[Index(year)]; }

  friend bool operator==(const ScoreTables&, const ScoreTables&) = default;

 private:
  std::array<YearTables, kYearCount> tables_{};
};

// The top score of each table: for each year and subject, in subject order;
// nullopt for a table whose entries are all 0.
using TopScores = std::array<std::array<std::optional<int>, kSubjectCount>, kYearCount>;

// Why an import could not be completed.
enum class ImportErrorKind {
  kYearNotNumber,  // a year text is not a strict number (or is empty)
  kBadGroupText,   // the group text holds a character no file name may hold
  kCannotOpen,     // a distribution file is missing, unreadable or a folder
  kCannotSearch,   // a data folder could not be searched for a file's name
  kEndOfFile,      // the file ends before its 505th field
  kNotANumber,     // a field is neither empty nor a number
  kFieldTooLong,   // a field longer than kMaxFieldBytes
  kReadError,      // the system failed to read the file
  kBadEncoding,    // a UTF-16 file with a broken character
  kOverflow,       // a running sum is too large for a double
};

struct ImportFailure {
  ImportErrorKind kind = ImportErrorKind::kCannotOpen;
  // 1 for the LastYear file, 2 for the ThisYear file, 0 before any file.
  int file = 0;
  // Where it failed, for failures inside a file: the 1-based number of the
  // field and its line, its text (for kNotANumber and kFieldTooLong, the
  // first bytes) and the score of the record it belongs to.
  std::int64_t field = 0;
  std::int64_t line = 0;
  std::string text;
  int score = -1;
  // The fields the file held, for kEndOfFile.
  std::int64_t fields_read = 0;
  // The name that was tried, for kCannotOpen and kCannotSearch.
  std::string file_name;
  // For kCannotOpen, the folder that holds the file (empty when no folder
  // does); for kCannotSearch, the folder that could not be searched.
  std::filesystem::path folder;
  // Why, as the system says it: for kCannotOpen "No such file or directory"
  // when no folder holds the file, or why it cannot be opened (no error at
  // all for an entry that is not a regular file, such as a FIFO); for
  // kCannotSearch why the folder cannot be searched.
  std::error_code error;
};

// The year part of a distribution file's name: the year text read by
// StrictNumber and written back by SignedNumberText with its sign blank
// trimmed ("0101" and " 101 " give "101"). Returns nullopt when the year text
// is not a number.
[[nodiscard]] std::optional<std::string> YearPart(std::string_view year_text);

// The name of a distribution file: the year part, "學年度原始成績(", the
// group text unchanged, ").txt", with ASCII parentheses, in UTF-8. The year
// part is the year text read by StrictNumber and written back by
// SignedNumberText with its sign blank trimmed ("0101" gives "101").
// Returns nullopt when the year text is not a number, or when the group text
// holds a path separator ('/' or '\\'), a drive colon (':') or a control
// character, so that the group text can never lead outside the data folder.
[[nodiscard]] std::optional<std::string> DistributionFileName(std::string_view year_text,
                                                              std::string_view group_text);

// Reads one record of five fields from `file` whole, then sets entry `score`
// of each of `tables` (subject order) to its field plus entry score + 1. An
// empty field counts 0. Stops at the first field that cannot be read or
// added, leaving the entries before it. Returns nullopt on success.
[[nodiscard]] std::optional<ImportFailure> ReadRecord(FieldReader& file, int score,
                                                      YearTables& tables);

// Builds the ten tables from the two opened files, in step: for each score
// from 100 down to 0, one record of the LastYear file, then one of the
// ThisYear file. Only the first 505 fields of each file are read. Each entry
// is stored as soon as it is computed; on failure every entry written before
// it stays and none after it is written, and entry 101 is never written.
// Returns nullopt on success, the first failure otherwise (`file` 1 or 2).
[[nodiscard]] std::optional<ImportFailure> ImportDistributionFiles(FieldReader& last_year,
                                                                   FieldReader& this_year,
                                                                   ScoreTables& tables);

// Builds the five tables of one year from one file, exactly as the import
// reads each of its files. Returns nullopt on success.
[[nodiscard]] std::optional<ImportFailure> ReadDistributionFile(FieldReader& file,
                                                                YearTables& tables);

// The highest score 0 to 100 whose entry is not 0, or nullopt when there is
// none.
[[nodiscard]] std::optional<int> TopScore(const CumulativeTable& table);

// The top scores of all ten tables.
[[nodiscard]] TopScores TopScoresOf(const ScoreTables& tables);

struct ImportResult {
  bool ok = false;
  TopScores top_scores{};   // on success
  ImportFailure failure{};  // otherwise
};

// The whole import of one group and two years, free of window code: checks
// both year texts, names and opens the two files in `folder` (the program's
// own folder; names are resolved against it, the current directory is never
// changed), and builds the tables. It is all or nothing: the files are read
// into a copy of `tables`, which replaces `tables` only when the import
// succeeds, so a failed import leaves `tables` exactly as they were. Both
// files are closed before it returns.
[[nodiscard]] ImportResult ImportAction(const std::filesystem::path& folder,
                                        std::string_view last_year_text,
                                        std::string_view this_year_text,
                                        std::string_view group_text, ScoreTables& tables);

// The same import, with each of the two files looked up in `folders` in
// order: each file is read from the first folder that holds an entry of its
// name (FindInFolders), so the two may come from different folders. A file
// that no folder holds fails as kCannotOpen, as does an empty list; a folder
// that cannot be searched before the file is found fails as kCannotSearch,
// never passing on to the folders after it.
ImportResult ImportAction(const std::vector<std::filesystem::path>& folders,
                          std::string_view last_year_text, std::string_view this_year_text,
                          std::string_view group_text, ScoreTables& tables);

// The import's status as the window shows it beside 匯入資料: green after a
// successful import, red after a failed one.
inline constexpr std::string_view kImportSucceededStatus = "匯入成功";
inline constexpr std::string_view kImportFailedStatus = "匯入失敗";

// The message of every failed import, as the user sees it, and its title.
inline constexpr std::string_view kImportFailedMessage = "請輸入正確學群及年度";
inline constexpr std::string_view kMessageTitle = "提示訊息";

}  // namespace tesselin
