#include "core/published_table.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/published_table/count_cells.h"
#include "core/published_table/count_kind.h"
#include "core/published_table/header_words.h"
#include "core/published_table/layout.h"
#include "core/published_table/rows.h"
#include "runtime/numbers.h"

// The counts of a set of tables: each table's layout, its columns chosen,
// its rows read, each column resolved, and the subjects gathered.

namespace tesselin {
namespace published_table {
namespace {

struct TableCountsResult {
  std::optional<TableCounts> counts;
  TableProblem problem;
};

// Why a data row does not line up with its header: a cell that holds
// anything beyond the header's last column (no header says what it is, and
// the row's counts may have slid: "50,1,234,…" is 1 and 234), or a row that
// ends before a column that a count is read from. nullopt when it lines up.
std::optional<std::string> WidthProblem(const PublishedTable& table, const Layout& layout,
                                        const std::vector<const CountColumn*>& chosen,
                                        const TableRow& row) {
  const std::string header = std::string(layout.headerless ? "第一行" : "標題列") + "（第 " +
                             WholeToText(layout.header_line) + " 行）";
  const std::string header_width = WholeToText(static_cast<std::int64_t>(layout.header_width));
  const std::size_t used = UsedWidth(row);
  if (used > layout.header_width) {
    std::string text = "這一行有 " + WholeToText(static_cast<std::int64_t>(used)) + " 欄，比" +
                       header + "的 " + header_width + " 欄多，多出的欄不知道是什麼";
    if (table.separator == ',') {
      text += "；數字中的逗號會把一格分成兩格，1,234 請寫成 1234 或 \"1,234\"";
    }
    return text;
  }
  const CountColumn* missing = nullptr;
  for (const CountColumn* column : chosen) {
    if (column->column >= row.width && (missing == nullptr || column->column < missing->column)) {
      missing = column;
    }
  }
  if (missing == nullptr) {
    return std::nullopt;
  }
  return "這一行只有 " + WholeToText(static_cast<std::int64_t>(row.width)) + " 欄，" + header +
         "有 " + header_width + " 欄，缺了" +
         (layout.headerless ? ColumnName(missing->column)
                            : missing->label + "（" + ColumnName(missing->column) + "）");
}

// The distinct subjects of the count columns, in the order of the columns.
std::vector<std::optional<Subject>> SubjectsOf(const Layout& layout) {
  std::vector<std::optional<Subject>> subjects;
  for (const CountColumn& column : layout.columns) {
    bool seen = false;
    for (const auto& s : subjects) {
      seen = seen || s == column.subject;
    }
    if (!seen) {
      subjects.push_back(column.subject);
    }
  }
  return subjects;
}

// Which column each subject of the table is read from: counts per score
// before cumulative counts before columns that do not say. Fills `chosen`, or
// returns the problem of two columns of one subject and kind.
std::optional<TableProblem> ChooseColumns(const PublishedTable& table, const Layout& layout,
                                          std::vector<const CountColumn*>& chosen) {
  for (const std::optional<Subject>& subject : SubjectsOf(layout)) {
    for (const CountKind kind :
         {CountKind::kPerScore, CountKind::kCumulative, CountKind::kUnknown}) {
      const CountColumn* pick = nullptr;
      for (const CountColumn& column : layout.columns) {
        if (column.subject != subject || column.kind != kind) {
          continue;
        }
        if (pick != nullptr) {
          return Problem(table, 0,
                         "有兩個" + SubjectText(subject) + "人數欄，" + pick->label + "（" +
                             ColumnName(pick->column) + "）和" + column.label + "（" +
                             ColumnName(column.column) + "），不知道要用哪一個");
        }
        pick = &column;
      }
      if (pick != nullptr) {
        chosen.push_back(pick);
        break;
      }
    }
  }
  return std::nullopt;
}

// Whether a row without a score is passed over: a note (its count cells are
// empty) or a row of totals (its first cell that holds text names one).
bool IsNoteOrTotal(const TableRow& row, const std::vector<const CountColumn*>& chosen) {
  bool counts_empty = true;
  for (const CountColumn* column : chosen) {
    counts_empty = counts_empty && CellOf(row, column->column).empty();
  }
  bool total = false;
  for (const TableCell& cell : row.cells) {
    total = total || IsTotalLabel(Normalised(Trimmed(cell.text)));
    if (!Trimmed(cell.text).empty()) {
      break;  // only the first cell that holds text names a row of totals
    }
  }
  return counts_empty || total;
}

// Reads one data row that is not empty into `counts`; returns its problem.
std::optional<TableProblem> ReadDataRow(const PublishedTable& table, const Layout& layout,
                                        const std::vector<const CountColumn*>& chosen,
                                        const TableRow& row, TableCounts& counts) {
  const std::string_view score_cell = CellOf(row, layout.score_column);
  const int score = ScoreOf(score_cell);
  if (score == kNoScore) {
    if (IsNoteOrTotal(row, chosen)) {
      return std::nullopt;
    }
    return Problem(table, row.line,
                   "分數「" + std::string(score_cell) + "」不是 0 到 100 的整數（分數欄是" +
                       ColumnName(layout.score_column) + "）");
  }
  if (std::optional<std::string> problem = WidthProblem(table, layout, chosen, row)) {
    return Problem(table, row.line, *problem);
  }
  const std::size_t at = static_cast<std::size_t>(score);
  if (counts.seen[at]) {
    return Problem(table, row.line,
                   WholeToText(score) + " 分出現了兩次（第一次在第 " +
                       WholeToText(counts.lines[at]) + " 行）；每個分數只能有一行");
  }
  counts.seen[at] = true;
  counts.lines[at] = row.line;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const std::string what = WholeToText(score) + " 分的" + SubjectText(chosen[k]->subject) +
                             (chosen[k]->kind == CountKind::kCumulative ? "累計人數" : "人數");
    const CountRead count = ReadCount(CellOf(row, chosen[k]->column), what);
    if (count.problem) {
      return Problem(table, row.line, *count.problem);
    }
    counts.subjects[k].values[at] = count.value;
  }
  return std::nullopt;
}

// The problem of the highest score that no row gave, if any.
std::optional<TableProblem> MissingScore(const PublishedTable& table, const TableCounts& counts) {
  for (int score = kTopPossibleScore; score >= 0; --score) {
    if (!counts.seen[static_cast<std::size_t>(score)]) {
      return Problem(table, 0,
                     "沒有 " + WholeToText(score) +
                         " 分的那一行；表格要有 0 到 100 分的每一個分數，"
                         "沒有考生的分數也要有一行，人數填 0");
    }
  }
  return std::nullopt;
}

TableCountsResult ReadTable(const PublishedTable& table) {
  LayoutResult found = FindLayout(table);
  if (!found.layout) {
    return {std::nullopt, found.problem};
  }
  const Layout& layout = *found.layout;
  std::vector<const CountColumn*> chosen;
  if (std::optional<TableProblem> problem = ChooseColumns(table, layout, chosen)) {
    return {std::nullopt, *problem};
  }
  TableCounts counts;
  for (const CountColumn* column : chosen) {
    counts.subjects.push_back({column->subject, {}, column->kind, column->label});
  }
  for (std::size_t r = layout.first_data_row; r < table.rows.size(); ++r) {
    if (RowIsEmpty(table.rows[r])) {
      continue;
    }
    if (std::optional<TableProblem> problem =
            ReadDataRow(table, layout, chosen, table.rows[r], counts)) {
      return {std::nullopt, *problem};
    }
  }
  if (std::optional<TableProblem> problem = MissingScore(table, counts)) {
    return {std::nullopt, *problem};
  }
  return {counts, {}};
}

}  // namespace
}  // namespace published_table

using published_table::Problem;
using published_table::ReadTable;
using published_table::ResolveKind;
using published_table::SubjectColumn;
using published_table::TableCountsResult;

void TableRow::Append(std::string_view text) {
  if (text.find_first_not_of(" \t") != std::string_view::npos) {
    cells.push_back({width, std::string(text)});
  }
  ++width;
}

void PublishedTable::Append(TableRow row) {
  if (row.cells.empty() && !rows.empty() && rows.back().cells.empty()) {
    return;
  }
  rows.push_back(std::move(row));
}

CountsResult CountsFromTables(const std::vector<PublishedTable>& tables, CountKind declared) {
  CountsResult result;
  std::array<const PublishedTable*, kSubjectCount> source{};
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const PublishedTable& table = tables[t];
    TableCountsResult read = ReadTable(table);
    if (!read.counts) {
      result.problem = read.problem;
      return result;
    }
    for (SubjectColumn& column : read.counts->subjects) {
      if (!column.subject) {
        if (tables.size() != kSubjectCount) {
          result.problem =
              Problem(table, 0,
                      "標題沒有寫出科目；每科一個表格時，要依" + SubjectCaptions("、") +
                          "的順序給五個表格，或在人數欄的標題寫出科目，例如「" +
                          std::string(SubjectCaption(Subject::Chinese)) + "人數」");
          return result;
        }
        column.subject = kSubjects[t];
      }
      const std::size_t k = Index(*column.subject);
      if (source[k] != nullptr) {
        result.problem =
            Problem(table, 0,
                    std::string(SubjectCaption(*column.subject)) + "的人數出現了兩次" +
                        (source[k] == &table ? std::string() : "（也在 " + source[k]->name + "）"));
        return result;
      }
      if (std::optional<TableProblem> problem =
              ResolveKind(table, *read.counts, column, declared)) {
        result.problem = *problem;
        return result;
      }
      source[k] = &table;
      result.counts[k] = column.values;
    }
  }
  for (const Subject subject : kSubjects) {
    if (source[Index(subject)] == nullptr) {
      result.problem =
          TableProblem{{},
                       0,
                       "沒有" + std::string(SubjectCaption(subject)) + "的人數：表格中找不到" +
                           std::string(SubjectCaption(subject)) + "欄"};
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace tesselin
