#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/distribution_file.h"
#include "core/subjects.h"

namespace tesselin {

// A table of examinees per raw score as users have it from the exam centre's
// published counts: rows of cells, already decoded to UTF-8 and split at their
// separators. Only cells that hold more than blanks are kept, each with its
// column, so that a table's memory follows what it holds: a row of empty
// cells keeps none, and a run of such rows is kept as one row.
struct TableCell {
  std::size_t column = 0;  // 0-based
  std::string text;
};

struct TableRow {
  std::int64_t line = 0;         // the 1-based line of the row in its source, for messages
  std::size_t width = 0;         // how many cells the row has as written, empty ones too
  std::vector<TableCell> cells;  // its cells that hold more than blanks, by column

  // Appends the row's next cell as written: it counts in `width`, and is
  // kept unless it is empty or holds only spaces and tabs.
  void Append(std::string_view text);
};

struct PublishedTable {
  std::string name;      // how messages name the table (its file name)
  char separator = ',';  // what separates its cells: ',' or '\t'
  std::vector<TableRow> rows;

  // Appends a row; a row that keeps no cell is not kept after another such
  // row, since a run of empty rows reads as one.
  void Append(TableRow row);
};

// What a count column holds: the examinees with exactly that score, or the
// examinees at or above it.
enum class CountKind { kUnknown, kPerScore, kCumulative };

// What the person who gave the tables may do about a problem besides
// mending a table, for the caller to word (a command's options, a page's
// buttons): nothing, or declare what the columns that do not say count.
enum class TableRemedy { kNone, kDeclareCountKind };

// Why a set of tables gives no distribution file: the table and line it
// concerns (line 0 when it concerns no single line, table empty when it
// concerns no single table), a sentence in Traditional Chinese, and what
// else can be done; with kDeclareCountKind the sentence ends where the way to
// declare belongs ("…請把標題寫成「國文人數」或「國文累計人數」").
struct TableProblem {
  std::string table;
  std::int64_t line = 0;
  std::string message;
  TableRemedy remedy = TableRemedy::kNone;
};

struct CountsResult {
  bool ok = false;
  ScoreCounts counts{};  // on success
  TableProblem problem;  // otherwise
};

// Reads the counts of all five subjects from `tables`:
// - either one table with a score column and five subject columns, or one
//   table per subject (score and count); a table whose headers name no subject
//   takes the subject of its place when exactly five tables are given;
// - columns are recognised by their headers (分數, 國文, 英文, 數學, 專一,
//   專二, 人數, 累計人數, and the English subject names), also when a subject
//   header spans the count columns on the header line below it; percentages
//   and other columns are ignored; a table of numbers without headers has two
//   columns (score, count) or six (score and the five subjects);
// - rows come in any score order; empty rows and a row of totals are skipped;
//   a data row is as wide as its header (the widest of its header lines, or
//   for a table without headers its first row): it may leave out cells at its
//   end that no count is read from, but a row with a cell beyond the last
//   column of the header (a count written with an unquoted digit group,
//   "50,1,234,…") or without a cell the counts are read from is refused;
// - a count column holds counts per score or cumulative counts (at or above the
//   score), as its header says; `declared` applies to columns whose header does
//   not say. A column that neither says nor is declared is read as counts per
//   score when some score holds more than score 0 does and the column falls
//   at three scores at least from 100 down to 0; otherwise it is refused,
//   since either reading would be a guess (a cumulative column never falls
//   and is largest at score 0; one with a slip in it falls once or twice).
// Refuses, naming the table and line: a table without a recognisable score
// column, a score that is not a whole number from 0 to 100, a score missing or
// given twice, a data row wider or narrower than its header (naming both
// widths), a count that is not a whole number below 2^53 in plain digits
// ("1,234" and "12.0" are taken, "1e3" is not), a cumulative
// column that falls, a subject found twice or not at all, and a total above
// 2^53. No rounding is made anywhere: every count is read exactly.
[[nodiscard]] CountsResult CountsFromTables(const std::vector<PublishedTable>& tables,
                                            CountKind declared);

}  // namespace tesselin
