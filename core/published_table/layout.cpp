#include "core/published_table/layout.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/published_table/count_cells.h"
#include "core/published_table/header_words.h"
#include "core/published_table/rows.h"
#include "runtime/numbers.h"

namespace tesselin::published_table {

namespace {

// The header line of a table of all five subjects: "分數,國文,英文,數學,專一,專二".
std::string ExampleHeader() {
  return "分數," + SubjectCaptions(",");
}

LayoutResult HeaderlessLayout(const PublishedTable& table, std::size_t first) {
  const TableRow& row = table.rows[first];
  const std::size_t width = UsedWidth(row);
  Layout layout;
  layout.first_data_row = first;
  layout.header_line = row.line;
  layout.header_width = width;
  layout.headerless = true;
  if (width == 2) {
    layout.columns.push_back({1, std::nullopt, CountKind::kUnknown, ColumnName(1)});
    return {layout, {}};
  }
  if (width == 1 + kSubjectCount) {
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      layout.columns.push_back({k + 1, kSubjects[k], CountKind::kUnknown, ColumnName(k + 1)});
    }
    return {layout, {}};
  }
  return {std::nullopt,
          Problem(table, row.line,
                  "沒有標題列的表格要有兩欄（分數、人數）或六欄（分數和" + SubjectCaptions("、") +
                      "的人數），這一行有 " + WholeToText(static_cast<std::int64_t>(width)) +
                      " 欄；請在第一行加上標題，例如「" + ExampleHeader() + "」")};
}

// The first row that holds anything, or the number of rows when none does.
std::size_t FirstFilledRow(const PublishedTable& table) {
  std::size_t first = 0;
  while (first < table.rows.size() && RowIsEmpty(table.rows[first])) {
    ++first;
  }
  return first;
}

// The header line, the first line from `first` with a score header, and the
// column of that header.
struct ScoreHeader {
  std::size_t row = 0;
  std::size_t column = 0;
};
std::optional<ScoreHeader> FindScoreHeader(const PublishedTable& table, std::size_t first) {
  for (std::size_t r = first; r < table.rows.size(); ++r) {
    for (const TableCell& cell : table.rows[r].cells) {
      if (IsScoreLabel(Normalised(Trimmed(cell.text)))) {
        return ScoreHeader{r, cell.column};
      }
    }
  }
  return std::nullopt;
}

// Whether every cell of `row` is empty or a number: the first row of a table
// without headers.
bool AllNumbers(const TableRow& row) {
  bool all_numbers = true;
  for (const TableCell& cell : row.cells) {
    const std::string_view text = Trimmed(cell.text);
    all_numbers = all_numbers && (text.empty() || IsNumberCell(text));
  }
  return all_numbers;
}

// Whether a cell of `row` names a subject.
bool NamesAnySubject(const TableRow& row) {
  bool names_subject = false;
  for (const TableCell& cell : row.cells) {
    const std::string label = Normalised(Trimmed(cell.text));
    for (const Subject subject : kSubjects) {
      names_subject = names_subject || NamesSubject(label, subject);
    }
  }
  return names_subject;
}

// The header lines: from the lines above the header line that name subjects
// (a subject spanning its count columns) down to, not including, the first
// line below it that is empty or has a score cell. [top, end) in rows.
struct HeaderLines {
  std::size_t top = 0;
  std::size_t end = 0;
};
HeaderLines HeaderLinesOf(const PublishedTable& table, std::size_t first,
                          const ScoreHeader& header) {
  HeaderLines lines{header.row, header.row + 1};
  while (lines.top > first && NamesAnySubject(table.rows[lines.top - 1])) {
    --lines.top;
  }
  while (lines.end < table.rows.size() && !RowIsEmpty(table.rows[lines.end]) &&
         CellOf(table.rows[lines.end], header.column).empty()) {
    ++lines.end;
  }
  return lines;
}

// The header of column `c` as written over the header lines, top to bottom;
// a header that spans several columns is written in its first one.
std::string WrittenHeader(const PublishedTable& table, const HeaderLines& lines,
                          std::size_t score_column, std::size_t c) {
  std::string written;
  for (std::size_t r = lines.top; r < lines.end; ++r) {
    const TableRow& row = table.rows[r];
    std::string_view cell = CellOf(row, c);
    if (r + 1 < lines.end) {
      for (std::size_t left = c; cell.empty() && left > 0 && left - 1 != score_column; --left) {
        cell = CellOf(row, left - 1);
      }
    }
    written += cell;
  }
  return written;
}

// The count column that a header written `written` makes of column `c`, or
// nullopt for a column that holds no counts: no header or an ignored one, a
// header over several subjects (such as a total), or one that names no
// subject and says nothing of what it counts (such as notes).
std::optional<CountColumn> CountColumnOf(std::size_t c, const std::string& written) {
  const std::string label = Normalised(written);
  if (label.empty() || IsIgnoredLabel(label)) {
    return std::nullopt;
  }
  std::optional<Subject> subject;
  int subjects_named = 0;
  for (const Subject s : kSubjects) {
    if (NamesSubject(label, s)) {
      subject = s;
      ++subjects_named;
    }
  }
  if (subjects_named > 1) {
    return std::nullopt;
  }
  const CountKind kind = KindOfLabel(label);
  if (!subject && kind == CountKind::kUnknown) {
    return std::nullopt;
  }
  return CountColumn{c, subject, kind, "「" + written + "」"};
}

}  // namespace

LayoutResult FindLayout(const PublishedTable& table) {
  const std::size_t first = FirstFilledRow(table);
  if (first == table.rows.size()) {
    return {std::nullopt, Problem(table, 0, "表格是空的")};
  }
  const std::optional<ScoreHeader> header = FindScoreHeader(table, first);
  if (!header) {
    if (AllNumbers(table.rows[first])) {
      return HeaderlessLayout(table, first);
    }
    return {std::nullopt, Problem(table, 0,
                                  "找不到分數欄：標題列要有一欄「分數」（或 score），"
                                  "其他欄以科目命名，例如「" +
                                      ExampleHeader() + "」")};
  }
  const HeaderLines lines = HeaderLinesOf(table, first, *header);
  std::size_t width = 0;
  Layout layout;
  for (std::size_t r = lines.top; r < lines.end; ++r) {
    width = std::max(width, table.rows[r].width);
    layout.header_width = std::max(layout.header_width, UsedWidth(table.rows[r]));
  }
  layout.score_column = header->column;
  layout.first_data_row = lines.end;
  layout.header_line = table.rows[header->row].line;
  std::vector<CountColumn> unnamed;
  for (std::size_t c = 0; c < width; ++c) {
    if (c == header->column) {
      continue;
    }
    const std::optional<CountColumn> column =
        CountColumnOf(c, WrittenHeader(table, lines, header->column, c));
    if (column && column->subject) {
      layout.columns.push_back(*column);
    } else if (column) {
      unnamed.push_back(*column);
    }
  }
  // A table whose headers name subjects ignores columns that name none (a
  // total, say); a table that names none is one subject's table.
  if (layout.columns.empty()) {
    layout.columns = unnamed;
  }
  if (layout.columns.empty()) {
    return {std::nullopt, Problem(table, table.rows[header->row].line,
                                  "標題列中找不到人數欄：人數欄的標題要是科目名稱（" +
                                      SubjectCaptions("、") + "）或「人數」「累計人數」")};
  }
  return {layout, {}};
}

}  // namespace tesselin::published_table
