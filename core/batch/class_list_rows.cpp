#include "core/batch/class_list_rows.h"

#include <algorithm>
#include <optional>

#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {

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

std::array<std::string, kCandidateColumns> OwnHeaderCaptions() {
  std::array<std::string, kCandidateColumns> own;
  own[0] = "姓名或座號";
  for (const Subject subject : kSubjects) {
    own[kFirstScoreColumn + Index(subject)] = SubjectCaption(subject);
  }
  return own;
}

RowResult RowResultOf(const CandidateResult& result) {
  RowResult out;
  out.weighted_total = result.weighted_total;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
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
  std::erase_if(out, [](char c) { return c == ' ' || c == '\t'; });
  return out;
}

std::string WholeText(std::size_t value) {
  return WholeToText(static_cast<std::int64_t>(value));
}

// The note of a row whose text held a character that could not be read.
constexpr std::string_view kUnreadableNote = "有無法解讀的字元（UTF-16 的字只有一半），已換成「�」";

}  // namespace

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

ClassListRows::ClassListRows(const EquivalenceTable& table, ScoreSteps& steps, ClassListSink& sink,
                             HeaderRule header_rule, TextEncoding encoding)
    : table_(table), steps_(steps), sink_(sink), header_rule_(header_rule), encoding_(encoding) {}

bool ClassListRows::IsHeader(std::span<const std::string_view> fields) const {
  if (header_rule_ != HeaderRule::kByCaptions) {
    return header_rule_ == HeaderRule::kHeader;
  }
  for (std::size_t i = kFirstScoreColumn; i < kCandidateColumns && i < fields.size(); ++i) {
    const std::optional<std::string> utf8 = DecodeToUtf8(fields[i], encoding_);
    if (utf8 && NamesASubject(*utf8)) {
      return true;
    }
  }
  return false;
}

void ClassListRows::Record(const CsvRecord& record, bool unreadable) {
  ++records_;
  unreadable_ = unreadable;
  if (records_ == 1) {
    sink_.Start(record.line_end.empty() ? std::string_view("\r\n") : record.line_end);
    if (record.problem == CsvProblem::kNone) {
      width_ = RowWidth(record.fields.size());
      if (IsHeader(record.fields)) {
        ++counts_.header;
        sink_.Header(record.fields);
        return;
      }
    }
  }
  Candidate(record);
}

void ClassListRows::Report(std::span<const std::string_view> fields, std::string note) {
  ++counts_.reported;
  if (unreadable_) {
    ++counts_.unreadable;
    note += "；";
    note += kUnreadableNote;
  }
  sink_.Row(fields, nullptr, note);
}

void ClassListRows::Converted(std::span<const std::string_view> fields, const RowResult& result) {
  ++counts_.converted;
  if (unreadable_) {
    ++counts_.unreadable;
  }
  sink_.Row(fields, &result, unreadable_ ? kUnreadableNote : std::string_view());
}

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
    fields = fields.first(fields.size() - 1);
  }
  if (fields.size() == width_) {
    std::array<int, kSubjectCount> hundredths{};
    bool quick = true;
    for (std::size_t k = 0; k < kSubjectCount && quick; ++k) {
      const std::optional<int> score = ScoreHundredths(fields[kFirstScoreColumn + k]);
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

void ClassListRows::ConvertStrictly(std::span<const std::string_view> fields) {
  std::array<double, kSubjectCount> scores{};
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    const std::string_view text = fields[kFirstScoreColumn + k];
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
  Converted(fields, RowResultOf(*outcome.result));
}

}  // namespace tesselin
