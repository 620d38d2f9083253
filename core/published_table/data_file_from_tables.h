#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/published_table.h"
#include "core/score_tables.h"

namespace tesselin {

// A refusal of CountsFromTables as make and the page say it: the table, its
// line, and the sentence ("國文.csv 第 12 行：57 分出現了兩次…", "國文.csv：沒有
// 57 分的那一行…", the sentence alone when it concerns no table), the table's
// name made safe to show. The remedy is the caller's to word after it.
[[nodiscard]] std::string TableProblemText(const TableProblem& problem);

// Why `year_text` and `group_text` name no data file (DistributionFileName
// gives none): "年度「…」不是數字" (the year shown safe) when the year is not
// a number, else "學群名稱含有不能用在檔名中的字元". Returns nullopt when they
// name one.
[[nodiscard]] std::optional<std::string> DataFileNameProblem(const std::string& year_text,
                                                             const std::string& group_text);

// The data file that make builds of `tables`, `declared` applying to the
// count columns whose header does not say what they count (CountsFromTables).
struct DataFileFromTables {
  bool ok = false;
  std::string text;     // on success: the file's bytes (DistributionText)
  YearTables tables{};  // on success: what the file imports to
  // Otherwise, the refusal of the tables (TableProblemText), or empty when
  // the file built did not read back to the tables it was built from.
  std::string problem;
  // What else the refusal's reader may do (TableProblem's remedy), for the
  // caller to word.
  TableRemedy remedy = TableRemedy::kNone;
  // The refusal is that a count column neither says what it counts nor
  // shows it (only with `declared` kUnknown): declared as counts per score
  // the tables give a file, so the kind is to be asked for.
  bool count_kind_unsaid = false;
};

// Builds the data file of `tables`: their counts (CountsFromTables), the
// file's text (DistributionText), and that text read back as the import
// reads it, which must give exactly the tables built (ok false, with an
// empty problem, otherwise). No rounding is made.
[[nodiscard]] DataFileFromTables BuildDataFile(const std::vector<PublishedTable>& tables,
                                               CountKind declared);

}  // namespace tesselin
