#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/published_table.h"

namespace tesselin::published_table {

// Reading the cells of a table's rows, and naming where a problem lies.

// Removes blanks (ASCII and full-width) around a cell.
[[nodiscard]] std::string_view Trimmed(std::string_view text);

// The cell of `row` in `column` (0-based), Trimmed; empty where the row
// keeps none.
[[nodiscard]] std::string_view CellOf(const TableRow& row, std::size_t column);

// Whether no cell of `row` holds more than blanks.
[[nodiscard]] bool RowIsEmpty(const TableRow& row);

// The width of a row up to its last cell that holds anything: "1,2,," is 2
// wide.
[[nodiscard]] std::size_t UsedWidth(const TableRow& row);

// A problem of `table` at `line` (0: no single line).
[[nodiscard]] TableProblem Problem(const PublishedTable& table, std::int64_t line,
                                   std::string message);

// "第 3 欄", a column (0-based) as messages name it.
[[nodiscard]] std::string ColumnName(std::size_t column);

}  // namespace tesselin::published_table
