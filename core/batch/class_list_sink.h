#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/equivalence_table.h"
#include "core/subjects.h"
#include "runtime/text_encoding.h"

namespace tesselin {

// The columns of a candidate: a name, then the five raw scores.
inline constexpr std::size_t kFirstScoreColumn = 1;
inline constexpr std::size_t kCandidateColumns = kFirstScoreColumn + kSubjectCount;

// Where the five scores of a row lie: the index of each subject's cell, in
// subject order.
using ScoreColumns = std::array<std::size_t, kSubjectCount>;

// The columns of a list without a header, or with one that names no
// subject: a name, then 國文 英文 數學 專一 專二.
inline constexpr ScoreColumns kUsualScoreColumns{1, 2, 3, 4, 5};

// The result columns a class list gets after a row's own cells, before 備註:
// 加權總分, the five lower bounds, 下限加權總分, the five upper bounds,
// 上限加權總分, 今年總級分, 去年下限總級分, 去年上限總級分.
inline constexpr std::size_t kResultColumns = 2 * kSubjectCount + 6;

// The number of fields every row of a class list should have: as many as its
// first row (`first_row_fields`), and never fewer than kCandidateColumns.
// The results of every row start in the column after them.
[[nodiscard]] constexpr std::size_t RowWidth(std::size_t first_row_fields) {
  return first_row_fields > kCandidateColumns ? first_row_fields : kCandidateColumns;
}

// The captions of the result columns, then 備註 (UTF-8).
[[nodiscard]] const std::array<std::string, kResultColumns + 1>& ResultCaptions();

// The captions a class list without a header row is shown under: 姓名或座號
// and the five subjects, then blanks up to `width` (RowWidth of its rows).
[[nodiscard]] std::array<std::string, kCandidateColumns> OwnHeaderCaptions();

// What one converted row gets, as numbers: the weighted total, then the
// whole numbers after it in the order of ResultCaptions (a bound not found
// reads 0). `total_hundredths` is the weighted total in hundredths when the
// total is exactly the double nearest to it (`exact_hundredths`), so that it
// can be written without formatting a double.
struct RowResult {
  double weighted_total = 0;
  std::array<int, kResultColumns - 1> numbers{};
  std::int32_t total_hundredths = 0;
  bool exact_hundredths = false;
  // The five score cells are digits with at most one point (as
  // ScoreHundredths reads them), each as it lies in the input's line, after
  // its separator: nothing in them to quote or mark.
  bool plain_scores = false;
};

// The numbers of a converted candidate, as RowResult holds them.
[[nodiscard]] RowResult RowResultOf(const CandidateResult& result);

// The weighted total's text as DoubleToText gives it: from its hundredths
// when `result.exact_hundredths`, otherwise from the double.
void AppendWeightedTotal(const RowResult& result, std::string& out);

// Where the rows of a class list go (a CSV file, a workbook, the page's
// table). Every row read is handed over once: the header, or a candidate
// with its result or the reason it has none, or a blank row. The list may
// start again in another encoding (Restart), and ends with Commit or
// Discard.
class ClassListSink {
 public:
  virtual ~ClassListSink() = default;
  // Called once before the first row with the line end of the input's first
  // record ("\r\n" when it had none).
  virtual void Start(std::string_view first_line_end) { (void)first_line_end; }
  // Called after Start and before the header or the first row with the
  // cells the five scores lie in (kUsualScoreColumns unless the header
  // names them elsewhere).
  virtual void Scores(const ScoreColumns& columns) { (void)columns; }
  // The header row: the input's own cells (in the input's encoding), then,
  // from column RowWidth(cells.size()) on, ResultCaptions() (UTF-8).
  virtual void Header(std::span<const std::string_view> cells) = 0;
  // One row: the input's own cells as read (in the input's encoding), then
  // the result when it was converted (`result` not null), or no result and
  // why (`note`, UTF-8). A converted row has a note only when its text had a
  // character that could not be read. A blank row has no result and an
  // empty note.
  virtual void Row(std::span<const std::string_view> cells, const RowResult* result,
                   std::string_view note) = 0;
  // Drops every row so far and starts again with cells in `encoding`.
  // Returns false (Error() says why) when the output cannot start again.
  [[nodiscard]] virtual bool Restart(TextEncoding encoding) = 0;
  // Ends the rows and puts the output in place. Returns false on failure
  // (Error() says why; it is empty for a closed pipe, which is not
  // reported); what the output replaces is then untouched.
  [[nodiscard]] virtual bool Commit() = 0;
  // Drops the output: what it would replace keeps every byte it had.
  virtual void Discard() = 0;
  // The message of the first failure, in Traditional Chinese, naming the
  // output; empty when there was none.
  [[nodiscard]] virtual std::string Error() const = 0;
};

}  // namespace tesselin
