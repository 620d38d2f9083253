/*
 * Turns the CSV records of one pass over a class list into sink rows, each converted, reported
 * with a note, or passed on blank. The first record starts the sink and settles the row width and
 * which column holds which subject, as header or as candidate; later records are judged by those.
 * Each candidate row tries the table of steps in whole hundredths first and falls back to strict
 * number parsing, which also finds the reason for a report. A refusal found in the first record
 * ends the work: later records are ignored and the caller reads the reason.
 */
#include "core/batch/class_list_rows.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {

// The order must match RowResult: caption 0 is the weighted total, and caption i + 1 belongs to
// numbers[i] as RowResultOf fills it. With five subjects the lower bounds are captions 1 to 5,
// their weighted total 6, the upper bounds 7 to 11, their weighted total 12, the three grade
// totals 13 to 15 and the note 16. Built once, on the first call.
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

// The subjects stand in Index order from kFirstScoreColumn on, whatever order kSubjects lists them
// in.
std::array<std::string, kCandidateColumns> OwnHeaderCaptions() {
  std::array<std::string, kCandidateColumns> own;
  own[0] = "姓名或座號";
  for (const Subject subject : kSubjects) {
    own[kFirstScoreColumn + Index(subject)] = SubjectCaption(subject);
  }
  return own;
}

// Lays out the strict path's result in the column order of ResultCaptions. With five subjects,
// numbers[0] to [4] are the lower bounds, [5] their weighted total, [6] to [10] the upper bounds,
// [11] their weighted total and [12] to [14] the grade totals.
RowResult RowResultOf(const CandidateResult& result) {
  RowResult out;
  out.weighted_total = result.weighted_total;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    // A bound without a value is stored as 0, here and for the upper bound below.
    out.numbers[k] = result.bounds[k].lower.value_or(0);
    out.numbers[kSubjectCount + 1 + k] = result.bounds[k].upper.value_or(0);
  }
  out.numbers[kSubjectCount] = result.weighted_lower_total;
  out.numbers[2 * kSubjectCount + 1] = result.weighted_upper_total;
  out.numbers[2 * kSubjectCount + 2] = result.this_year_total;
  out.numbers[2 * kSubjectCount + 3] = static_cast<int>(result.lower_grade_point_total);
  out.numbers[2 * kSubjectCount + 4] = static_cast<int>(result.upper_grade_point_total);
  return out;
}

// A total held in whole hundredths is written from that integer, so its text does not pass through
// a double.
void AppendWeightedTotal(const RowResult& result, std::string& out) {
  if (result.exact_hundredths) {
    AppendHundredthsText(result.total_hundredths, out);
  } else {
    out += DoubleToText(result.weighted_total);
  }
}

namespace {

// ASCII letters in lower case, blanks dropped.
std::string Folded(std::string_view text) {
  std::string out = AsciiLower(text);
  // Blanks inside the text go too, not just those at its ends, so a caption spaced out to fill its
  // cell still matches.
  std::erase_if(out, [](char c) { return c == ' ' || c == '\t'; });
  return out;
}

std::string WholeText(std::size_t value) {
  return WholeToText(static_cast<std::int64_t>(value));
}

// The note of a row whose text held a character that could not be read.
constexpr std::string_view kUnreadableNote = "有無法解讀的字元（UTF-16 的字只有一半），已換成「�」";

}  // namespace

// Matches by substring, so a caption may carry other words around the subject, and one cell can
// name several subjects. HeaderColumnsOf refuses such a cell; IsHeader accepts it as a sign of a
// header.
std::array<bool, kSubjectCount> SubjectsNamedBy(std::string_view cell) {
  const std::string folded = Folded(cell);
  std::array<bool, kSubjectCount> named{};
  for (const Subject subject : kSubjects) {
    named[Index(subject)] = folded.find(SubjectCaption(subject)) != std::string::npos ||
                            folded.find(Folded(SubjectName(subject))) != std::string::npos;
  }
  return named;
}

bool NamesASubject(std::string_view cell) {
  const std::array<bool, kSubjectCount> named = SubjectsNamedBy(cell);
  return std::find(named.begin(), named.end(), true) != named.end();
}

// Finds each subject's column by its caption. There are three results: all subjects named once
// gives their columns, none named leaves the default columns, and anything between sets `problem`,
// which Record turns into a refusal of the whole list.
HeaderColumns HeaderColumnsOf(std::span<const std::string> captions, std::int64_t line) {
  HeaderColumns out;
  const std::string where = "第 " + WholeToText(line) + " 行的標題";
  const auto quoted = [&captions](std::size_t i) { return "「" + DisplayText(captions[i]) + "」"; };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::array<std::size_t, kSubjectCount> cell_of;
  cell_of.fill(kNone);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::array<bool, kSubjectCount> named = SubjectsNamedBy(captions[i]);
    std::string names;
    int count = 0;
    for (const Subject subject : kSubjects) {
      if (!named[Index(subject)]) {
        continue;
      }
      names += (count++ == 0 ? "" : "和") + std::string(SubjectCaption(subject));
    }
    if (count > 1) {
      out.problem = where + quoted(i) + "同時寫了" + names + "：每一欄只能是一科的成績";
      return out;
    }
    for (const Subject subject : kSubjects) {
      const std::size_t k = Index(subject);
      if (!named[k]) {
        continue;
      }
      // cell_of[k] still holds the earlier cell here, so the message can quote both columns.
      if (cell_of[k] != kNone) {
        out.problem = where + "有兩欄是" + std::string(SubjectCaption(subject)) + "：" +
                      quoted(cell_of[k]) + "和" + quoted(i) + "；每一科只能有一欄成績";
        return out;
      }
      cell_of[k] = i;
    }
  }
  std::string found;
  std::string found_captions;
  std::string missing;
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    std::string& list = cell_of[k] == kNone ? missing : found;
    list += (list.empty() ? "" : "、") + std::string(SubjectCaption(subject));
    if (cell_of[k] != kNone) {
      found_captions += quoted(cell_of[k]);
    }
  }
  if (found.empty()) {
    return out;  // no subject named: the usual columns
  }
  // Falling back to the usual columns for the missing subjects could read one subject's scores as
  // another's, so a partly named header is refused.
  if (!missing.empty()) {
    out.problem = where + "只有" + found + "的欄（" + found_captions + "），沒有" + missing +
                  "的欄：標題要寫出五科的欄，才能依欄名找到每一科的成績";
    return out;
  }
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    out.columns[k] = cell_of[k];
  }
  return out;
}

ClassListRows::ClassListRows(const EquivalenceTable& table, ScoreSteps& steps, ClassListSink& sink,
                             HeaderRule header_rule, TextEncoding encoding)
    : table_(table), steps_(steps), sink_(sink), header_rule_(header_rule), encoding_(encoding) {}

// Under kByCaptions, one subject named in a usual score column is enough. Elsewhere, as in the
// name column or beyond the scores, all the subjects must be named across the record, so a single
// match there does not make a candidate a header.
bool ClassListRows::IsHeader(std::span<const std::string> captions) const {
  if (header_rule_ != HeaderRule::kByCaptions) {
    return header_rule_ == HeaderRule::kHeader;
  }
  std::array<bool, kSubjectCount> all{};
  for (std::size_t i = 0; i < captions.size(); ++i) {
    const std::array<bool, kSubjectCount> named = SubjectsNamedBy(captions[i]);
    const bool any = std::find(named.begin(), named.end(), true) != named.end();
    if (any && i >= kFirstScoreColumn && i < kCandidateColumns) {
      return true;
    }
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      all[k] = all[k] || named[k];
    }
  }
  return std::find(all.begin(), all.end(), false) == all.end();
}

// Detects a UTF-8 header above Big5 rows: the rows made the whole input count as Big5, and the
// header would then be decoded wrongly. Every field must be well-formed UTF-8 and at least one
// character non-ASCII, since a pure ASCII header reads the same in both encodings.
bool ClassListRows::IsUtf8HeaderOfBig5(std::span<const std::string_view> fields) const {
  if (encoding_ != TextEncoding::kBig5 || header_rule_ == HeaderRule::kNoHeader) {
    return false;
  }
  // Big5 text is next to never well-formed UTF-8 that is not ASCII.
  bool non_ascii = false;
  std::vector<std::string> captions;
  for (const std::string_view field : fields) {
    for (std::size_t at = 0; at < field.size();) {
      const std::size_t length = Utf8SequenceLength(field, at);
      // A length of 0 marks a malformed sequence; returning here also keeps the loop from standing
      // still.
      if (length == 0) {
        return false;
      }
      non_ascii = non_ascii || length > 1;
      at += length;
    }
    captions.emplace_back(field);
  }
  return non_ascii && (header_rule_ == HeaderRule::kHeader || IsHeader(captions));
}

// The sink is called in a fixed order: Start, then Scores, then Header or the first Row. A list
// refused at its first record has had only Start.
void ClassListRows::Record(const CsvRecord& record, bool unreadable) {
  // The caller looks at the refusal only after feeding a whole piece, so more records of that
  // piece can still arrive.
  if (!refusal_.empty()) {
    return;
  }
  ++records_;
  unreadable_ = unreadable;
  if (records_ == 1) {
    sink_.Start(record.line_end.empty() ? std::string_view("\r\n") : record.line_end);
    // A first record with a quote problem sets no width and is not tested as a header; it goes on
    // to Candidate, which reports it, and width_ and columns_ keep their initial values.
    if (record.problem == CsvProblem::kNone) {
      width_ = RowWidth(record.fields.size());
      if (IsUtf8HeaderOfBig5(record.fields)) {
        refusal_ = "第 " + WholeToText(record.line) +
                   " 行的標題是 UTF-8，其他的行卻是 Big5，兩種編碼不能混在一個檔案裡："
                   "請把整個檔案存成同一種編碼（例如在 Excel 另存成「CSV UTF-8」）";
        return;
      }
      std::vector<std::string> captions;
      captions.reserve(record.fields.size());
      for (const std::string_view field : record.fields) {
        // A field that cannot be decoded becomes an empty caption, not a dropped one, so the
        // positions of the others still match their columns.
        captions.push_back(DecodeToUtf8(field, encoding_).value_or(std::string()));
      }
      if (IsHeader(captions)) {
        HeaderColumns header = HeaderColumnsOf(captions, record.line);
        if (!header.problem.empty()) {
          refusal_ = std::move(header.problem);
          return;
        }
        columns_ = header.columns;
        ++counts_.header;
        sink_.Scores(columns_);
        sink_.Header(record.fields);
        return;
      }
    }
    sink_.Scores(columns_);
  }
  Candidate(record);
}

// `note` says why the row has no result. An unreadable row counts under both reported and
// unreadable, so the counters can add up to more than the rows.
void ClassListRows::Report(std::span<const std::string_view> fields, std::string note) {
  ++counts_.reported;
  if (unreadable_) {
    ++counts_.unreadable;
    note += "；";
    note += kUnreadableNote;
  }
  sink_.Row(fields, nullptr, note);
}

// An unreadable character does not stop the conversion: the row counts as converted and as
// unreadable, and its note tells of the character.
void ClassListRows::Converted(std::span<const std::string_view> fields, const RowResult& result) {
  ++counts_.converted;
  if (unreadable_) {
    ++counts_.unreadable;
  }
  sink_.Row(fields, &result, unreadable_ ? kUnreadableNote : std::string_view());
}

// The order of checks matters: quote problems first, as such a record has no usable fields, then
// the width, since columns_ may index a row only when it is as wide as the first record.
void ClassListRows::Candidate(const CsvRecord& record) {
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
    // With a width of 8, a row of 10 fields whose last two are empty becomes 8 wide; if the tenth
    // holds text, nothing is dropped and the row is reported as too wide.
    fields = fields.first(fields.size() - 1);
  }
  if (fields.size() == width_) {
    std::array<int, kSubjectCount> hundredths{};
    bool quick = true;
    for (std::size_t k = 0; k < kSubjectCount && quick; ++k) {
      const std::optional<int> score = ScoreHundredths(fields[columns_[k]]);
      // The first score that is not readable as hundredths, or is over the limit, ends the loop.
      // That is no error yet: ConvertStrictly decides and words the note.
      quick = score && *score <= kMaxValidHundredths;
      hundredths[k] = score.value_or(0);
    }
    std::optional<RowResult> result = quick ? steps_.Convert(hundredths) : std::nullopt;
    if (result) {
      result->plain_scores = !record.quoted;
      Converted(fields, *result);
      return;
    }
  }
  const bool all_empty =
      std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); });
  // Tested before the width, so a short row of empty fields counts as blank instead of being
  // reported for too few fields.
  if (all_empty && fields.size() <= width_) {
    // A blank row of a spreadsheet is kept as it is.
    ++counts_.blank;
    sink_.Row(fields, nullptr, {});
    return;
  }
  if (fields.size() != width_) {
    Report(fields, std::string(fields.size() > width_ ? "欄位比第一列多" : "欄位比第一列少") +
                       "（" + line() + "有 " + WholeText(fields.size()) + " 個欄位，第一列有 " +
                       WholeText(width_) + " 個）");
    return;
  }
  ConvertStrictly(fields);
}

// Needs a row of exactly width_ fields, which Candidate has checked. Only the first problem in
// subject order is reported, so a row with two bad scores names one.
void ClassListRows::ConvertStrictly(std::span<const std::string_view> fields) {
  std::array<double, kSubjectCount> scores{};
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    const std::string_view text = fields[columns_[k]];
    const std::optional<double> score = TypedStrictNumber(text);
    if (!score) {
      // A cell with no number text left is told apart from one holding something else, such as 缺考.
      Report(fields, std::string(SubjectCaption(subject)) +
                         (TypedNumberText(text).empty() ? "成績空白" : "成績不是數字"));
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
  Converted(fields, RowResultOf(*outcome.result));
}

}  // namespace tesselin
