#include "core/published_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/numbers.h"

namespace tesselin {
namespace {

// Counts are exact in a double up to 2^53.
constexpr std::uint64_t kLargestTotal = 9007199254740992ULL;

constexpr int kNoScore = -1;

// A column that does not say what it counts is read per score only when it
// falls at this many scores at least, from score 100 down to 0.
constexpr int kFewestFalls = 3;

// A header cell for matching: without blanks (ASCII and full-width) and
// parentheses (ASCII and full-width), ASCII letters in lower case.
std::string Normalised(std::string_view text) {
  static constexpr std::string_view kDropped[] = {
      " ", "\t", "\xE3\x80\x80", "(", ")", "\xEF\xBC\x88", "\xEF\xBC\x89", "_", "."};
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool dropped = false;
    for (const std::string_view piece : kDropped) {
      if (text.substr(i, piece.size()) == piece) {
        i += piece.size();
        dropped = true;
        break;
      }
    }
    if (dropped) {
      continue;
    }
    char c = text[i++];
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    out.push_back(c);
  }
  return out;
}

bool ContainsAny(std::string_view label, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    if (label.find(key) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// The names a header gives the subjects, normalised.
bool NamesSubject(std::string_view label, Subject subject) {
  switch (subject) {
    case Subject::Chinese:
      return ContainsAny(label, {"國文", "chinese"});
    case Subject::English:
      return ContainsAny(label, {"英文", "english"});
    case Subject::Math:
      return ContainsAny(label, {"數學", "math"});
    case Subject::Specialty1:
      return ContainsAny(label, {"專一", "專業一", "專業科目一", "專1", "專業1", "專業科目1",
                                 "specialty1", "professional1"});
    case Subject::Specialty2:
      return ContainsAny(label, {"專二", "專業二", "專業科目二", "專2", "專業2", "專業科目2",
                                 "specialty2", "professional2"});
  }
  return false;
}

bool IsScoreLabel(std::string_view label) {
  for (const std::string_view key :
       {"分數", "原始分數", "原始成績", "成績", "得分", "score", "scores", "rawscore"}) {
    if (label == key) {
      return true;
    }
  }
  return false;
}

bool IsIgnoredLabel(std::string_view label) {
  return ContainsAny(label, {"百分", "%", "\xEF\xBC\x85", "比例", "比率", "percent", "級分"});
}

CountKind KindOfLabel(std::string_view label) {
  if (ContainsAny(label, {"累計", "累積", "累加", "cumulative", "cum"})) {
    return CountKind::kCumulative;
  }
  if (ContainsAny(label, {"人數", "次數", "count", "examinees", "number", "frequency", "freq"})) {
    return CountKind::kPerScore;
  }
  return CountKind::kUnknown;
}

bool IsTotalLabel(std::string_view label) {
  return ContainsAny(label, {"合計", "總計", "總和", "小計", "總人數", "total", "sum"});
}

// Removes blanks (ASCII and full-width) around a cell.
std::string_view Trimmed(std::string_view text) {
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

// The width of a row up to its last cell that holds anything: "1,2,," is 2
// wide.
std::size_t UsedWidth(const TableRow& row) {
  for (auto cell = row.cells.rbegin(); cell != row.cells.rend(); ++cell) {
    if (!Trimmed(cell->text).empty()) {
      return cell->column + 1;
    }
  }
  return 0;
}

// A score cell: a whole number from 0 to 100 in plain digits, "分" after it
// allowed. kNoScore for anything else.
int ScoreOf(std::string_view cell) {
  if (cell.ends_with("分")) {
    cell.remove_suffix(std::string_view("分").size());
    cell = Trimmed(cell);
  }
  if (cell.empty() || cell.size() > 3) {
    return kNoScore;
  }
  int value = 0;
  for (const char c : cell) {
    if (c < '0' || c > '9') {
      return kNoScore;
    }
    value = value * 10 + (c - '0');
  }
  return value <= kTopPossibleScore ? value : kNoScore;
}

// "1,234,567" as "1234567": digit groups of three after a first group of one
// to three digits. Any other text is returned unchanged.
std::string WithoutGroupSeparators(std::string_view text) {
  const std::size_t first_comma = text.find(',');
  if (first_comma == std::string_view::npos || first_comma == 0 || first_comma > 3) {
    return std::string(text);
  }
  std::string digits;
  std::size_t group = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') {
      if ((i != first_comma && group != 3) || i + 1 == text.size()) {
        return std::string(text);
      }
      group = 0;
      continue;
    }
    if (c < '0' || c > '9') {
      return std::string(text);
    }
    digits.push_back(c);
    ++group;
  }
  return group == 3 ? digits : std::string(text);
}

// A cell read as a number the way count cells are read (for telling a table
// of numbers from a header line).
bool IsNumberCell(std::string_view cell) {
  return StrictNumber(WithoutGroupSeparators(cell)).has_value();
}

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

TableProblem Problem(const PublishedTable& table, std::int64_t line, std::string message) {
  return TableProblem{table.name, line, std::move(message)};
}

std::string ColumnName(std::size_t column) {
  return "第 " + WholeToText(static_cast<std::int64_t>(column + 1)) + " 欄";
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
                  "沒有標題列的表格要有兩欄（分數、人數）或六欄（分數和國文、英文、數學、專一、專二"
                  "的人數），這一行有 " +
                      WholeToText(static_cast<std::int64_t>(width)) +
                      " 欄；請在第一行加上標題，例如「分數,國文,英文,數學,專一,專二」")};
}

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
                                  "其他欄以科目命名，例如「分數,國文,英文,數學,專一,專二」")};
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
                                  "標題列中找不到人數欄：人數欄的標題要是科目名稱（國文、英文、"
                                  "數學、專一、專二）或「人數」「累計人數」")};
  }
  return {layout, {}};
}

// The counts of one subject as one table gives them.
struct SubjectColumn {
  std::optional<Subject> subject;  // nullopt: the table names none
  std::array<double, kRecordCount> values{};
  CountKind kind = CountKind::kUnknown;
  std::string label;
};

struct TableCounts {
  std::vector<SubjectColumn> subjects;
  std::array<std::int64_t, kRecordCount> lines{};  // the line of each score
  std::array<bool, kRecordCount> seen{};
};

std::string SubjectText(const std::optional<Subject>& subject) {
  return subject ? std::string(SubjectCaption(*subject)) : std::string();
}

// Reads a count cell: plain digits, digit groups of three separated by commas
// allowed, ".0" after them allowed, below 2^53 (up to 9007199254740991) so
// that the value is exact.
// Returns the problem, or nullopt with `value` set.
std::optional<std::string> ReadCount(std::string_view cell, const std::string& what,
                                     double& value) {
  if (cell.empty() || cell == "-") {
    return what + "是空的；沒有考生的分數請填 0";
  }
  const std::string quoted = "「" + std::string(cell) + "」";
  const std::string text = WithoutGroupSeparators(cell);
  std::string_view rest = text;
  const bool minus = rest.starts_with('-');
  if (minus || rest.starts_with('+')) {
    rest.remove_prefix(1);
  }
  const std::size_t point = rest.find('.');
  const std::string_view whole = rest.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  const auto all_digits = [](std::string_view digits) {
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction)) {
    if (StrictNumber(text)) {
      return what + quoted + "要寫成一般的整數";
    }
    return what + quoted + "不是數字";
  }
  if (fraction.find_first_not_of('0') != std::string_view::npos) {
    return what + quoted + "不是整數";
  }
  const std::size_t first = whole.find_first_not_of('0');
  const std::string_view digits =
      first == std::string_view::npos ? std::string_view() : whole.substr(first);
  if (minus && !digits.empty()) {
    return what + quoted + "是負數";
  }
  std::uint64_t number = 0;
  if (!digits.empty()) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number >= kLargestTotal) {
      return what + quoted + "太大";
    }
  }
  value = static_cast<double>(number);
  return std::nullopt;
}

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

TableCountsResult ReadTable(const PublishedTable& table) {
  LayoutResult found = FindLayout(table);
  if (!found.layout) {
    return {std::nullopt, found.problem};
  }
  const Layout& layout = *found.layout;
  // Which column each subject of the table is read from: counts per score
  // before cumulative counts before columns that do not say.
  std::vector<const CountColumn*> chosen;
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
  for (const std::optional<Subject>& subject : subjects) {
    for (const CountKind kind :
         {CountKind::kPerScore, CountKind::kCumulative, CountKind::kUnknown}) {
      const CountColumn* pick = nullptr;
      for (const CountColumn& column : layout.columns) {
        if (column.subject != subject || column.kind != kind) {
          continue;
        }
        if (pick != nullptr) {
          return {std::nullopt,
                  Problem(table, 0,
                          "有兩個" + SubjectText(subject) + "人數欄，" + pick->label + "（" +
                              ColumnName(pick->column) + "）和" + column.label + "（" +
                              ColumnName(column.column) + "），不知道要用哪一個")};
        }
        pick = &column;
      }
      if (pick != nullptr) {
        chosen.push_back(pick);
        break;
      }
    }
  }

  TableCounts counts;
  for (const CountColumn* column : chosen) {
    counts.subjects.push_back({column->subject, {}, column->kind, column->label});
  }
  for (std::size_t r = layout.first_data_row; r < table.rows.size(); ++r) {
    const TableRow& row = table.rows[r];
    if (RowIsEmpty(row)) {
      continue;
    }
    const std::string_view score_cell = CellOf(row, layout.score_column);
    const int score = ScoreOf(score_cell);
    if (score == kNoScore) {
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
      if (counts_empty || total) {
        continue;  // a note or a row of totals
      }
      return {std::nullopt,
              Problem(table, row.line,
                      "分數「" + std::string(score_cell) + "」不是 0 到 100 的整數（分數欄是" +
                          ColumnName(layout.score_column) + "）")};
    }
    if (std::optional<std::string> problem = WidthProblem(table, layout, chosen, row)) {
      return {std::nullopt, Problem(table, row.line, *problem)};
    }
    const std::size_t at = static_cast<std::size_t>(score);
    if (counts.seen[at]) {
      return {std::nullopt,
              Problem(table, row.line,
                      WholeToText(score) + " 分出現了兩次（第一次在第 " +
                          WholeToText(counts.lines[at]) + " 行）；每個分數只能有一行")};
    }
    counts.seen[at] = true;
    counts.lines[at] = row.line;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      const std::string what = WholeToText(score) + " 分的" + SubjectText(chosen[k]->subject) +
                               (chosen[k]->kind == CountKind::kCumulative ? "累計人數" : "人數");
      if (std::optional<std::string> problem =
              ReadCount(CellOf(row, chosen[k]->column), what, counts.subjects[k].values[at])) {
        return {std::nullopt, Problem(table, row.line, *problem)};
      }
    }
  }
  for (int score = kTopPossibleScore; score >= 0; --score) {
    if (!counts.seen[static_cast<std::size_t>(score)]) {
      return {std::nullopt, Problem(table, 0,
                                    "沒有 " + WholeToText(score) +
                                        " 分的那一行；表格要有 0 到 100 分的每一個分數，"
                                        "沒有考生的分數也要有一行，人數填 0")};
    }
  }
  return {counts, {}};
}

// Turns one subject's column into counts per score. Returns the problem, if
// any.
std::optional<TableProblem> ResolveKind(const PublishedTable& table, const TableCounts& counts,
                                        SubjectColumn& column, CountKind declared) {
  const std::string caption = SubjectText(column.subject);
  if (column.kind == CountKind::kUnknown) {
    column.kind = declared;
  }
  if (column.kind == CountKind::kUnknown) {
    // A cumulative column never falls from score 100 down to 0, so it is
    // largest at score 0. A column that falls may still be cumulative counts
    // with a slip in them: one that is largest at 0, or that falls at fewer
    // than kFewestFalls scores, is not taken for counts per score, since
    // that would be a guess.
    const std::string say = "：請把標題寫成「" + caption + "人數」或「" + caption +
                            "累計人數」，或在命令列加上 --per-score 或 --cumulative";
    const std::string unsaid = caption + "的人數欄（" + column.label +
                               "）沒有說是各分數的人數還是累計人數（該分數以上的人數），";
    int highest_fall = -1;  // the highest score below which the column falls
    int falls = 0;
    bool largest_at_zero = true;
    for (int s = kTopPossibleScore - 1; s >= 0; --s) {
      const auto at = static_cast<std::size_t>(s);
      if (column.values[at] < column.values[at + 1]) {
        ++falls;
        if (highest_fall < 0) {
          highest_fall = s;
        }
      }
      largest_at_zero = largest_at_zero && column.values[0] >= column.values[at + 1];
    }
    if (falls == 0) {
      return Problem(table, 0, unsaid + "而它從 100 分到 0 分都沒有減少，兩種讀法都有可能" + say);
    }
    if (largest_at_zero || falls < kFewestFalls) {
      const auto at = static_cast<std::size_t>(highest_fall);
      const std::string looks = largest_at_zero ? "而它在 0 分最大，像是累計人數"
                                                : "而它從 100 分到 0 分只有 " + WholeToText(falls) +
                                                      " 處減少，像是累計人數";
      return Problem(table, counts.lines[at],
                     unsaid + looks + "，卻在 " + WholeToText(highest_fall) + " 分比 " +
                         WholeToText(highest_fall + 1) + " 分少，不能確定是哪一種" + say);
    }
    column.kind = CountKind::kPerScore;
  }
  if (column.kind == CountKind::kCumulative) {
    std::array<double, kRecordCount> per_score{};
    double above = 0;
    for (int s = kTopPossibleScore; s >= 0; --s) {
      const auto at = static_cast<std::size_t>(s);
      if (column.values[at] < above) {
        return Problem(table, counts.lines[at],
                       caption + "的累計人數在 " + WholeToText(s) + " 分是 " +
                           DoubleToText(column.values[at]) + "，比 " + WholeToText(s + 1) +
                           " 分（第 " + WholeToText(counts.lines[at + 1]) + " 行）的 " +
                           DoubleToText(above) +
                           " 少；累計人數是該分數以上的人數，從 100 分往下不會減少");
      }
      per_score[at] = column.values[at] - above;
      above = column.values[at];
    }
    column.values = per_score;
    column.kind = CountKind::kPerScore;
  }
  std::uint64_t total = 0;
  for (const double value : column.values) {
    total += static_cast<std::uint64_t>(value);
  }
  if (total > kLargestTotal) {
    return Problem(table, 0, caption + "的人數總和超過 9007199254740992");
  }
  return std::nullopt;
}

}  // namespace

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
                      "標題沒有寫出科目；每科一個表格時，要依國文、英文、數學、專一、"
                      "專二的順序給五個表格，或在人數欄的標題寫出科目，例如「國文人數」");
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

std::string DistributionText(const ScoreCounts& counts) {
  std::string out;
  for (int s = kTopPossibleScore; s >= 0; --s) {
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      if (k > 0) {
        out += ',';
      }
      out += WholeToText(static_cast<std::int64_t>(counts[k][static_cast<std::size_t>(s)]));
    }
    out += '\n';
  }
  return out;
}

YearTables TablesOf(const ScoreCounts& counts) {
  YearTables tables{};
  for (int s = kTopPossibleScore; s >= 0; --s) {
    const auto at = static_cast<std::size_t>(s);
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      tables[k][at] = counts[k][at] + tables[k][at + 1];
    }
  }
  return tables;
}

}  // namespace tesselin
