/*
 * Turns the records of one class list into output rows. BatchRun::Record takes the records in file
 * order: the first fixes the width that later rows are measured against and may be the header, and
 * every other record goes through Candidate, which ends in a converted, a reported or a blank row.
 * Each outcome is handed at once to the RowSink, and CsvRowSink writes it as one CSV record. The
 * sink passes input cells on in the encoding they came in, while captions and notes start as UTF-8
 * and are converted on the way out.
 */
#include "cli/batch_rows.h"

#include <algorithm>
#include <optional>

#include "runtime/numbers.h"

namespace tesselin::cli {

// Built once, on the first call, so the returned reference stays valid for the rest of the run.
// With five subjects the slots are 0 for the weighted total, 1 to 5 lower bounds, 6 their total, 7
// to 11 upper bounds, 12 their total, 13 to 15 the grade point totals and 16 the note.
// ResultNumbers and CsvRowSink::Row follow the same order, so a change here has to be made there
// too.
const std::array<std::string, kResultColumns + 1>& ResultCaptions() {
  static const std::array<std::string, kResultColumns + 1> captions = [] {
    std::array<std::string, kResultColumns + 1> texts;
    std::size_t i = 0;
    texts[i++] = "加權總分";
    for (const Subject subject : kSubjects) {
      texts[i++] = std::string(SubjectCaption(subject)) + "下限";
    }
    texts[i++] = "下限加權總分";
    for (const Subject subject : kSubjects) {
      texts[i++] = std::string(SubjectCaption(subject)) + "上限";
    }
    texts[i++] = "上限加權總分";
    texts[i++] = "今年總級分";
    texts[i++] = "去年下限總級分";
    texts[i++] = "去年上限總級分";
    texts[i++] = "備註";
    return texts;
  }();
  return captions;
}

// Entry i belongs under caption i + 1, because the weighted total is not a whole number and Row
// writes it separately. With five subjects, lower bounds fill 0 to 4, their total 5, upper bounds
// 6 to 10, their total 11, and the three grade point totals 12 to 14.
std::array<long long, kResultColumns - 1> ResultNumbers(const CandidateResult& result) {
  std::array<long long, kResultColumns - 1> numbers{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    numbers[k] = result.bounds[k].lower.value_or(0);
    numbers[kSubjectCount + 1 + k] = result.bounds[k].upper.value_or(0);
  }
  numbers[kSubjectCount] = result.weighted_lower_total;
  numbers[2 * kSubjectCount + 1] = result.weighted_upper_total;
  numbers[2 * kSubjectCount + 2] = result.this_year_total;
  numbers[2 * kSubjectCount + 3] = result.lower_grade_point_total;
  numbers[2 * kSubjectCount + 4] = result.upper_grade_point_total;
  return numbers;
}

CsvRowSink::CsvRowSink(CsvWriter::ByteSink bytes, TextEncoding encoding, bool bom,
                       std::string line_end)
    : writer_(std::move(bytes), std::move(line_end), encoding), encoding_(encoding), bom_(bom) {}

void CsvRowSink::SetLineEnd(std::string line_end) {
  writer_.SetLineEnd(std::move(line_end));
}

// Header and Row both call this first, so the mark comes out once, ahead of whichever row is
// first, and not at all when no row is handed over.
void CsvRowSink::Start() {
  if (!started_ && bom_) {
    writer_.Raw(kUtf8Bom);
  }
  started_ = true;
}

void CsvRowSink::OwnText(std::string_view utf8) {
  // Every text of this command has a Big5 form; keep UTF-8 if one ever does
  // not, rather than losing the text.
  if (encoding_ == TextEncoding::kBig5) {
    const std::optional<std::string> converted = FromUtf8(utf8, encoding_);
    writer_.Field(converted ? *converted : std::string(utf8));
  } else {
    writer_.Field(utf8);
  }
}

void CsvRowSink::Header(std::span<const std::string_view> cells,
                        std::span<const std::string> captions) {
  Start();
  for (const std::string_view cell : cells) {
    writer_.Field(cell);
  }
  // A header narrower than a candidate's row: its captions still sit over
  // the results.
  writer_.EmptyFields(RowWidth(cells.size()) - cells.size());
  for (const std::string& caption : captions) {
    OwnText(caption);
  }
  writer_.EndRecord();
}

void CsvRowSink::Row(std::span<const std::string_view> cells, const CandidateResult* result,
                     std::string_view note) {
  Start();
  for (const std::string_view cell : cells) {
    writer_.Field(cell);
  }
  if (result == nullptr) {
    writer_.EmptyFields(kResultColumns);
  } else {
    // One field here and the fifteen from ResultNumbers make up kResultColumns, the same count the
    // branch above leaves empty, so the note lands in the same column either way.
    writer_.PlainField(DoubleToText(result->weighted_total));
    writer_.Numbers(ResultNumbers(*result));
  }
  if (note.empty()) {
    writer_.EmptyField();
  } else {
    OwnText(note);
  }
  writer_.EndRecord();
}

bool CsvRowSink::Finish() {
  return writer_.Flush();
}

namespace {

// ASCII letters in lower case, blanks dropped.
std::string Folded(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      continue;
    }
    // Bytes of multi-byte UTF-8 characters fall outside A to Z and pass through unchanged.
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

std::string WholeText(std::size_t value) {
  return WholeToText(static_cast<std::int64_t>(value));
}

}  // namespace

// Looks for the name anywhere in the cell, so "Math score", folded to "mathscore", counts. The
// English names are folded as well, since they are compared with folded text.
bool NamesASubject(std::string_view cell) {
  const std::string folded = Folded(cell);
  for (const Subject subject : kSubjects) {
    if (folded.find(SubjectCaption(subject)) != std::string::npos ||
        folded.find(Folded(SubjectName(subject))) != std::string::npos) {
      return true;
    }
  }
  return false;
}

BatchRun::BatchRun(const EquivalenceTable& table, RowSink& sink, HeaderRule header_rule,
                   TextEncoding encoding)
    : table_(table), sink_(sink), header_rule_(header_rule), encoding_(encoding) {}

bool BatchRun::IsHeader(std::span<const std::string_view> fields) const {
  if (header_rule_ != HeaderRule::kByCaptions) {
    return header_rule_ == HeaderRule::kHeader;
  }
  // The name column is skipped, so its text cannot turn a candidate into a header. A cell that
  // does not convert to UTF-8 counts as naming no subject.
  for (std::size_t i = kScoreColumn; i < kCandidateColumns && i < fields.size(); ++i) {
    const std::optional<std::string> utf8 = ToUtf8(fields[i], encoding_);
    if (utf8 && NamesASubject(*utf8)) {
      return true;
    }
  }
  return false;
}

void BatchRun::Record(const CsvRecord& record, bool unreadable) {
  ++records_;
  unreadable_ = unreadable;
  if (records_ == 1) {
    first_line_end_ = record.line_end.empty() ? std::string_view("\r\n") : record.line_end;
    // A first record with a quoting problem is never taken as the header, whatever the rule: it
    // leaves width_ at kCandidateColumns and is reported by Candidate.
    if (record.problem == CsvProblem::kNone) {
      width_ = RowWidth(record.fields.size());
      if (IsHeader(record.fields)) {
        ++header_rows_;
        sink_.Header(record.fields, ResultCaptions());
        return;
      }
    }
  }
  Candidate(record);
}

namespace {

// The note of a row whose text held a character that could not be read.
constexpr std::string_view kUnreadableNote = "有無法解讀的字元（UTF-16 的字只有一半），已換成「�」";

}  // namespace

void BatchRun::Report(std::span<const std::string_view> fields, std::string note) {
  ++reported_rows_;
  if (unreadable_) {
    ++unreadable_rows_;
    note += "；";
    note += kUnreadableNote;
  }
  sink_.Row(fields, nullptr, note);
}

// The checks run from the record's shape to its values, and the first that fails writes the row
// and returns, so each record adds to just one of the reported, blank and converted counts.
void BatchRun::Candidate(const CsvRecord& record) {
  const auto line = [&record] { return "第 " + WholeToText(record.line) + " 行"; };
  switch (record.problem) {
    case CsvProblem::kNone:
      break;
    case CsvProblem::kUnclosedQuote:
      Report(record.fields, line() + "的引號到行尾都沒有結束，一格不可跨行；整列原樣放在第一欄");
      return;
    case CsvProblem::kStrayQuote:
      Report(record.fields,
             line() + "的引號位置不對：引號只能括住整格，格內的引號要寫成兩個；整列原樣放在第一欄");
      return;
  }
  std::span<const std::string_view> fields = record.fields;
  // Trailing empty fields beyond the first record's width are dropped.
  while (fields.size() > width_ && fields.back().empty()) {
    fields = fields.first(fields.size() - 1);
  }
  const bool all_empty =
      std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); });
  // Tested before the width, so that an empty line with fewer fields passes as blank instead of
  // being reported. A field holding only spaces is not empty, so such a row goes on to the checks
  // below.
  if (all_empty && fields.size() <= width_) {
    // A blank row of a spreadsheet is kept as it is.
    ++blank_rows_;
    sink_.Row(fields, nullptr, {});
    return;
  }
  if (fields.size() != width_) {
    Report(fields, std::string(fields.size() > width_ ? "欄位比第一列多" : "欄位比第一列少") +
                       "（" + line() + "有 " + WholeText(fields.size()) + " 個欄位，第一列有 " +
                       WholeText(width_) + " 個）");
    return;
  }
  std::array<double, kSubjectCount> scores{};
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    // In range because the row has exactly width_ fields by now, and RowWidth never gives fewer
    // than kCandidateColumns.
    const std::string_view text = fields[kScoreColumn + k];
    const std::optional<double> score = StrictNumber(text);
    if (!score) {
      Report(fields, std::string(SubjectCaption(subject)) +
                         (TrimBlanks(text).empty() ? "成績空白" : "成績不是數字"));
      return;
    }
    if (!IsValidRawScore(*score)) {
      Report(fields, RawScoreRangeMessage(subject));
      return;
    }
    scores[k] = *score;
  }
  const CandidateOutcome outcome = table_.Convert(scores);
  if (outcome.out_of_range) {  // not reached: every score was checked above
    Report(fields, RawScoreRangeMessage(outcome.out_of_range->subject));
    return;
  }
  ++converted_rows_;
  if (unreadable_) {
    ++unreadable_rows_;
  }
  // The pointer leads into the local outcome, so a sink may use the result only during this call.
  sink_.Row(fields, &*outcome.result, unreadable_ ? kUnreadableNote : std::string_view());
}

}  // namespace tesselin::cli
