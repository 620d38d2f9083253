#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/batch/class_list_sink.h"
#include "core/batch/score_steps.h"
#include "core/csv_io.h"
#include "core/equivalence_table.h"
#include "runtime/text_encoding.h"

namespace tesselin {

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

// The subjects `cell` (UTF-8) names, as NamesASubject finds them, in
// subject order.
[[nodiscard]] std::array<bool, kSubjectCount> SubjectsNamedBy(std::string_view cell);

// Where a header's captions (UTF-8, of the header on line `line`) put the
// five scores: each subject in the one cell that names it, whatever the
// order and whatever cells stand between. A header that names no subject
// gives kUsualScoreColumns. `problem` is set (and `columns` is then
// meaningless) when a cell names two subjects, a subject is named by two
// cells, or only some subjects are named; it names the line and the
// captions (as DisplayText shows them).
struct HeaderColumns {
  ScoreColumns columns = kUsualScoreColumns;
  std::string problem;
};
[[nodiscard]] HeaderColumns HeaderColumnsOf(std::span<const std::string> captions,
                                            std::int64_t line);

// How many rows of each kind a class list had.
struct ClassListCounts {
  std::int64_t header = 0;
  std::int64_t converted = 0;
  std::int64_t reported = 0;  // candidates not converted, with the reason in 備註
  std::int64_t blank = 0;
  // The candidates' rows whose note says that a character could not be read.
  std::int64_t unreadable = 0;
};

// The pass over the records of one class list in one encoding: decides the
// header, finds the score columns, checks and converts each candidate, and
// hands every row to the sink. With HeaderRule::kByCaptions the first row is
// the header when one of its cells 2 to 6 names a subject (NamesASubject),
// or when its cells name all five subjects. The score columns are those
// the header names (HeaderColumnsOf); without a header, kUsualScoreColumns.
// A header the columns cannot be taken from refuses the list (Refusal()):
// no row reaches the sink; so does a header in UTF-8 over rows in Big5. A score written as
// ScoreHundredths reads it is looked up in the table's ScoreSteps; any other is read by
// TypedStrictNumber ("８０" is 80) and converted by the table itself, with
// the same result.
class ClassListRows {
 public:
  // `encoding` is the encoding of the records' bytes (for reading the
  // header); `steps` are those of `table`.
  ClassListRows(const EquivalenceTable& table, ScoreSteps& steps, ClassListSink& sink,
                HeaderRule header_rule, TextEncoding encoding);

  // Takes one record. `unreadable` says that its text holds a character that
  // could not be read (replaced by U+FFFD as the input was decoded): the
  // row's note then says so, whether it is converted or not.
  void Record(const CsvRecord& record, bool unreadable = false);

  [[nodiscard]] const ClassListCounts& Counts() const { return counts_; }

  // Why the list is refused as a whole (UTF-8), or empty; once set, later
  // records are not taken.
  [[nodiscard]] const std::string& Refusal() const { return refusal_; }

 private:
  // `captions` are the first row's cells in UTF-8.
  bool IsHeader(std::span<const std::string> captions) const;
  // Whether the first row of a list read as Big5 is a header written in
  // UTF-8 (non-ASCII, well-formed, and a header when read so): the list
  // mixes two encodings and is refused.
  bool IsUtf8HeaderOfBig5(std::span<const std::string_view> fields) const;
  void Report(std::span<const std::string_view> fields, std::string note);
  void Candidate(const CsvRecord& record);
  // The full rule, for scores that the quick reading does not take.
  void ConvertStrictly(std::span<const std::string_view> fields);
  void Converted(std::span<const std::string_view> fields, const RowResult& result);

  const EquivalenceTable& table_;
  ScoreSteps& steps_;
  ClassListSink& sink_;
  HeaderRule header_rule_;
  TextEncoding encoding_;
  std::size_t width_ = kCandidateColumns;
  ScoreColumns columns_ = kUsualScoreColumns;
  std::string refusal_;
  std::int64_t records_ = 0;
  ClassListCounts counts_;
  bool unreadable_ = false;  // of the record being taken
};

}  // namespace tesselin
