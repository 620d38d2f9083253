/*
 * Answers questions about one row's cells and builds the values that report a problem. Trimmed
 * decides what counts as blank for the row readers, so a cell of nothing but full-width spaces is
 * empty to all of them.
 */
#include "core/published_table/rows.h"

#include <algorithm>
#include <utility>

#include "runtime/numbers.h"

namespace tesselin::published_table {

std::string_view Trimmed(std::string_view text) {
  // The two kinds of blank can alternate: taking off a full-width space may bare an ASCII blank,
  // so both are tried again until neither end changes.
  for (;;) {
    text = TrimBlanks(text);
    if (text.starts_with("\xE3\x80\x80")) {
      text.remove_prefix(3);
    } else if (text.ends_with("\xE3\x80\x80")) {
      text.remove_suffix(3);
    } else {
      return text;
    }
  }
}

std::string_view CellOf(const TableRow& row, std::size_t column) {
  // A position in `cells` is not a column number, as a row may keep no cell for a column. The
  // binary search needs the cells in rising column order.
  const auto found =
      std::lower_bound(row.cells.begin(), row.cells.end(), column,
                       [](const TableCell& cell, std::size_t c) { return cell.column < c; });
  return found != row.cells.end() && found->column == column ? Trimmed(found->text)
                                                             : std::string_view();
}

bool RowIsEmpty(const TableRow& row) {
  for (const TableCell& cell : row.cells) {
    if (!Trimmed(cell.text).empty()) {
      return false;
    }
  }
  return true;
}

std::size_t UsedWidth(const TableRow& row) {
  for (auto cell = row.cells.rbegin(); cell != row.cells.rend(); ++cell) {
    if (!Trimmed(cell->text).empty()) {
      return cell->column + 1;
    }
  }
  return 0;
}

TableProblem Problem(const PublishedTable& table, std::int64_t line, std::string message) {
  return TableProblem{table.name, line, std::move(message)};
}

std::string ColumnName(std::size_t column) {
  return "第 " + WholeToText(static_cast<std::int64_t>(column + 1)) + " 欄";
}

}  // namespace tesselin::published_table
