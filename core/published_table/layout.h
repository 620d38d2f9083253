#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/published_table.h"
#include "core/subjects.h"

namespace tesselin::published_table {

// Where a table's score column, header lines, count columns and data rows
// are.

// One column that holds counts.
struct CountColumn {
  std::size_t column = 0;
  std::optional<Subject> subject;  // nullopt: the subject of the whole table
  CountKind kind = CountKind::kUnknown;
  std::string label;  // as written, for messages
};

// The layout of one table: where its score column is, which columns hold
// counts, and where its data rows begin.
struct Layout {
  std::size_t score_column = 0;
  std::vector<CountColumn> columns;
  std::size_t first_data_row = 0;
  // How wide a data row may be: the widest header line up to its last
  // caption, or the first row of a table without headers; and that line.
  std::size_t header_width = 0;
  std::int64_t header_line = 0;
  bool headerless = false;
};

struct LayoutResult {
  std::optional<Layout> layout;
  TableProblem problem;
};

// The layout of `table`: its header line is the first line with a score
// header (IsScoreLabel); header lines above it that name subjects (a subject
// spanning its count columns) and lines below it whose score cell is empty
// belong to it; a header that spans several columns is written in its first
// one. Count columns are those whose header names one subject or says what
// it counts; a table whose headers name subjects ignores columns that name
// none. A table without a score header whose first row is all numbers is a
// table without headers, of two columns (score, count) or six (score and
// the five subjects). Refuses an empty table, a table without a score
// column and one without a count column.
[[nodiscard]] LayoutResult FindLayout(const PublishedTable& table);

}  // namespace tesselin::published_table
