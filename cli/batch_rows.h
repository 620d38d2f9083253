#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/encoding.h"
#include "core/csv_io.h"
#include "core/equivalence_table.h"
#include "core/subjects.h"

namespace tesselin::cli {

// The columns of a candidate: a name, then the five raw scores.
inline constexpr std::size_t kScoreColumn = 1;
inline constexpr std::size_t kCandidateColumns = kScoreColumn + kSubjectCount;

// The result columns a batch adds after a row's own cells, before 備註:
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
const std::array<std::string, kResultColumns + 1>& ResultCaptions();

// The whole numbers of a converted row after its weighted total, in the
// order of ResultCaptions (bounds not found read 0).
std::array<long long, kResultColumns - 1> ResultNumbers(const CandidateResult& result);

// Where the rows of a batch run go (a CSV file, a workbook). Every row read is
// handed over once: the header, or a candidate with its result or the reason
// it has none, or a blank row.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // The header row: the input's own cells (in the input's encoding), then,
  // from column RowWidth(cells.size()) on, `captions` (ResultCaptions(),
  // UTF-8).
  virtual void Header(std::span<const std::string_view> cells,
                      std::span<const std::string> captions) = 0;
  // One row: the input's own cells as read (in the input's encoding), then
  // the result when it was converted (`result` not null), or no result and
  // why (`note`, UTF-8). A converted row has a note only when its text had a
  // character that could not be read. A blank row has no result and an
  // empty note.
  virtual void Row(std::span<const std::string_view> cells, const CandidateResult* result,
                   std::string_view note) = 0;
  // Ends the output. Returns false when a write failed.
  [[nodiscard]] virtual bool Finish() = 0;
};

// Writes the rows as CSV: the input's cells unchanged (a text cell that a
// spreadsheet could take for a formula after a mark, as SpreadsheetCell
// gives it), the weighted total as DoubleToText gives it, whole numbers, and
// our own texts (captions and notes) in `encoding`, which is also the
// encoding of the cells. A byte-order mark comes first when `bom` is given.
class CsvRowSink : public RowSink {
 public:
  CsvRowSink(CsvWriter::ByteSink bytes, TextEncoding encoding, bool bom, std::string line_end);
  void Header(std::span<const std::string_view> cells,
              std::span<const std::string> captions) override;
  void Row(std::span<const std::string_view> cells, const CandidateResult* result,
           std::string_view note) override;
  [[nodiscard]] bool Finish() override;
  // Sets the line end of the records not yet written.
  void SetLineEnd(std::string line_end);

 private:
  void Start();
  void OwnText(std::string_view utf8);

  CsvWriter writer_;
  TextEncoding encoding_;
  bool bom_;
  bool started_ = false;
};

// How the first row is taken.
enum class HeaderRule {
  kByCaptions,  // a header when one of its score cells names a subject
  kHeader,      // always the header
  kNoHeader,    // always a candidate
};

// True when `cell` (UTF-8) names a subject: it holds one of 國文 英文 數學
// 專一 專二, or, ignoring case and blanks, one of Chinese English Math
// Specialty1 Specialty2.
[[nodiscard]] bool NamesASubject(std::string_view cell);

// The pass over the records of one class list: decides the header, checks
// and converts each candidate, and hands every row to the sink.
class BatchRun {
 public:
  // `encoding` is the encoding of the records' bytes (for reading the header).
  BatchRun(const EquivalenceTable& table, RowSink& sink, HeaderRule header_rule,
           TextEncoding encoding);

  // Takes one record. `unreadable` says that its text holds a character that
  // could not be read (replaced by U+FFFD as the input was decoded): the
  // row's note then says so, whether it is converted or not.
  void Record(const CsvRecord& record, bool unreadable = false);

  [[nodiscard]] std::int64_t HeaderRows() const { return header_rows_; }
  [[nodiscard]] std::int64_t ConvertedRows() const { return converted_rows_; }
  [[nodiscard]] std::int64_t ReportedRows() const { return reported_rows_; }
  [[nodiscard]] std::int64_t BlankRows() const { return blank_rows_; }
  // The candidates' rows whose note says that a character could not be
  // read.
  [[nodiscard]] std::int64_t UnreadableRows() const { return unreadable_rows_; }
  // The line end of the first record ("\r\n" when it had none).
  [[nodiscard]] std::string_view FirstLineEnd() const { return first_line_end_; }

 private:
  bool IsHeader(std::span<const std::string_view> fields) const;
  void Report(std::span<const std::string_view> fields, std::string note);
  void Candidate(const CsvRecord& record);

  const EquivalenceTable& table_;
  RowSink& sink_;
  HeaderRule header_rule_;
  TextEncoding encoding_;
  std::size_t width_ = kCandidateColumns;
  std::string_view first_line_end_ = "\r\n";
  std::int64_t records_ = 0;
  std::int64_t header_rows_ = 0;
  std::int64_t converted_rows_ = 0;
  std::int64_t reported_rows_ = 0;
  std::int64_t blank_rows_ = 0;
  std::int64_t unreadable_rows_ = 0;
  bool unreadable_ = false;  // of the record being taken
};

}  // namespace tesselin::cli
