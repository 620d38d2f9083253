#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/field_reader.h"

namespace tesselin {

// A distribution file: the counts of examinees of one group and year per
// score and subject, as the import reads them. Its name, the reading of its
// fields and the writing of its text are all here.

// A file holds records of five fields, one per subject in subject order, for
// the scores from 100 down to 0: 505 fields. Fields after them are never
// read.
inline constexpr auto kFieldsPerFile = static_cast<std::int64_t>(kRecordCount * kSubjectCount);

// What a field of a distribution file holds: the count of `subject` at
// `score`.
struct RecordField {
  int score = 0;
  Subject subject = Subject::Chinese;
};

// The score and subject of field `field` (1-based, counted from the file's
// start, as the import reads it): records of five fields, score 100 first.
// Returns nullopt for a field outside 1 to 505, which the import never reads.
[[nodiscard]] std::optional<RecordField> RecordFieldOf(std::int64_t field);

// The first bytes of a field's text for messages: at most 40 bytes, cut
// before a UTF-8 character that would not fit whole.
[[nodiscard]] std::string FieldExcerpt(std::string_view text);

// ---- The name ----

// The year part of a distribution file's name: the year text read by
// TypedStrictNumber and written back by DoubleToText ("0101", " 101 " and
// "１０１" give "101", "114.5" gives "114.5"). Returns nullopt when the year text is not a
// number.
[[nodiscard]] std::optional<std::string> YearPart(std::string_view year_text);

// The name of a distribution file: the year part, "學年度原始成績(", the
// group text unchanged, ").txt", with ASCII parentheses, in UTF-8. Returns
// nullopt when the year text is not a number, or when the group text holds a
// path separator ('/' or '\\'), a drive colon (':') or a control character,
// so that the group text can never lead outside the data folder.
[[nodiscard]] std::optional<std::string> DistributionFileName(std::string_view year_text,
                                                              std::string_view group_text);

// The name messages show as what a data file's name looks like:
// "114學年度原始成績(商管群).txt", as DistributionFileName gives it.
[[nodiscard]] std::string ExampleDistributionFileName();

// One distribution file found in a folder.
struct DataFile {
  std::string group;      // the group text of its name
  std::string year_part;  // the year part of its name ("114")
  std::filesystem::path path;
};

// The distribution file that a file named `name` (UTF-8, no folder) is,
// with an empty path: the name is exactly what DistributionFileName gives
// for some year and group, so that an import of that group and year opens
// it ("0114學年度原始成績(x).txt" is not one: no year text gives that name).
// Returns nullopt for any other name.
[[nodiscard]] std::optional<DataFile> DataFileNamed(std::string_view name);

// ---- The reading ----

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
  // field and its line, its text (for kNotANumber, kFieldTooLong and
  // kOverflow, its FieldExcerpt) and the score of the record it belongs to.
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

// ---- The writing ----

// The examinees with each score, per subject: counts[subject][score], score 0
// to 100. Every count is a whole number from 0 up to below 2^53, and the
// counts of a subject add up to at most 2^53, so every sum is exact.
using ScoreCounts = std::array<std::array<double, kRecordCount>, kSubjectCount>;

// The distribution file of `counts`: 101 lines, score 100 first, of the five
// counts in subject order as whole numbers, separated by commas, each line
// ended by a line feed, as the samples are. It reads back through the
// import to exactly TablesOf(counts).
[[nodiscard]] std::string DistributionText(const ScoreCounts& counts);

// The cumulative tables of `counts`, summed in the order the import sums them:
// entry s is the count of s plus entry s + 1, from 100 down to 0.
[[nodiscard]] YearTables TablesOf(const ScoreCounts& counts);

}  // namespace tesselin
