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

}  // namespace

LayoutResult FindLayout(const PublishedTable& table) {
  std::size_t first = 0;
  while (first < table.rows.size() && RowIsEmpty(table.rows[first])) {
    ++first;
  }
  if (first == table.rows.size()) {
    return {std::nullopt, Problem(table, 0, "表格是空的")};
  }
  // The header line: the first line with a score header.
  std::optional<std::size_t> header;
  std::size_t score_column = 0;
  for (std::size_t r = first; r < table.rows.size() && !header; ++r) {
    const TableRow& row = table.rows[r];
    for (const TableCell& cell : row.cells) {
      if (IsScoreLabel(Normalised(Trimmed(cell.text)))) {
        header = r;
        score_column = cell.column;
        break;
      }
    }
  }
  if (!header) {
    bool all_numbers = true;
    for (const TableCell& cell : table.rows[first].cells) {
      const std::string_view text = Trimmed(cell.text);
      all_numbers = all_numbers && (text.empty() || IsNumberCell(text));
    }
    if (all_numbers) {
      return HeaderlessLayout(table, first);
    }
    return {std::nullopt, Problem(table, 0,
                                  "找不到分數欄：標題列要有一欄「分數」（或 score），"
                                  "其他欄以科目命名，例如「" +
                                      ExampleHeader() + "」")};
  }
  // Header lines above it that name subjects (a subject spanning its count
  // columns), and lines below it whose score cell is empty.
  std::size_t top = *header;
  while (top > first) {
    const TableRow& row = table.rows[top - 1];
    bool names_subject = false;
    for (const TableCell& cell : row.cells) {
      const std::string label = Normalised(Trimmed(cell.text));
      for (const Subject subject : kSubjects) {
        names_subject = names_subject || NamesSubject(label, subject);
      }
    }
    if (!names_subject) {
      break;
    }
    --top;
  }
  std::size_t end = *header + 1;
  while (end < table.rows.size() && !RowIsEmpty(table.rows[end]) &&
         CellOf(table.rows[end], score_column).empty()) {
    ++end;
  }
  std::size_t width = 0;
  Layout layout;
  for (std::size_t r = top; r < end; ++r) {
    width = std::max(width, table.rows[r].width);
    layout.header_width = std::max(layout.header_width, UsedWidth(table.rows[r]));
  }
  layout.score_column = score_column;
  layout.first_data_row = end;
  layout.header_line = table.rows[*header].line;
  std::vector<CountColumn> unnamed;
  for (std::size_t c = 0; c < width; ++c) {
    if (c == score_column) {
      continue;
    }
    std::string written;
    for (std::size_t r = top; r < end; ++r) {
      const TableRow& row = table.rows[r];
      std::string_view cell = CellOf(row, c);
      // A header that spans several columns is written in its first one.
      if (r + 1 < end) {
        for (std::size_t left = c; cell.empty() && left > 0 && left - 1 != score_column; --left) {
          cell = CellOf(row, left - 1);
        }
      }
      written += cell;
    }
    const std::string label = Normalised(written);
    if (label.empty() || IsIgnoredLabel(label)) {
      continue;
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
      continue;  // a column over several subjects, such as a total
    }
    const CountKind kind = KindOfLabel(label);
    if (!subject && kind == CountKind::kUnknown) {
      continue;  // a column of something else, such as notes
    }
    CountColumn column{c, subject, kind, "「" + written + "」"};
    if (subject) {
      layout.columns.push_back(column);
    } else {
      unnamed.push_back(column);
    }
  }
  // A table whose headers name subjects ignores columns that name none (a
  // total, say); a table that names none is one subject's table.
  if (layout.columns.empty()) {
    layout.columns = unnamed;
  }
  if (layout.columns.empty()) {
    return {std::nullopt, Problem(table, table.rows[*header].line,
                                  "標題列中找不到人數欄：人數欄的標題要是科目名稱（" +
                                      SubjectCaptions("、") + "）或「人數」「累計人數」")};
  }
  return {layout, {}};
}

}  // namespace tesselin::published_table
