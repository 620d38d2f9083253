#include "core/batch/class_list.h"

#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "core/batch/score_steps.h"
#include "core/csv_io.h"
#include "runtime/numbers.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin {

long long MemorySource::Read(char* into, std::size_t size) {
  const std::size_t count = std::min(size, bytes_.size() - at_);
  if (count > 0) {
    std::memcpy(into, bytes_.data() + at_, count);
  }
  at_ += count;
  return static_cast<long long>(count);
}

namespace {

constexpr std::size_t kReadSize = 1 << 20;

// The number of U+FFFD characters in `fields` (UTF-8).
std::uint64_t Replacements(std::span<const std::string_view> fields) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::uint64_t count = 0;
  for (const std::string_view field : fields) {
    for (std::size_t at = field.find(kReplacement); at != std::string_view::npos;
         at = field.find(kReplacement, at + kReplacement.size())) {
      ++count;
    }
  }
  return count;
}

// Why a list that went beyond a limit of its lines or cells is refused, or
// empty when it did not.
std::string OverflowText(const CsvOverflow& overflow) {
  if (overflow.line == 0) {
    return {};
  }
  const std::string line = "第 " + WholeToText(overflow.line) + " 行";
  if (overflow.column == 0) {
    return line + "超過 " + SizeText(kMaxClassListLine) + "（一行最多 " +
           SizeText(kMaxClassListLine) + "），不像是班級名單（是不是沒有換行？）";
  }
  return line + "第 " + WholeToText(static_cast<std::int64_t>(overflow.column)) + " 欄超過 " +
         SizeText(kMaxClassListCell) + "（一格最多 " + SizeText(kMaxClassListCell) +
         "），不像是班級名單（是不是少了結尾的引號？）";
}

}  // namespace

// One pass over the records in one encoding, from the CSV reader to the
// sink. With `decoder` (that of the input's text) a row of a UTF-16 input
// that holds a character it could not decode is noted.
class ClassListConversion::Pass {
 public:
  Pass(const EquivalenceTable& table, ScoreSteps& steps, ClassListSink& sink,
       HeaderRule header_rule, TextEncoding encoding, InputDecoder* decoder)
      : rows_(table, steps, sink, header_rule, encoding),
        reader_([this, decoder](const CsvRecord& record) {
          rows_.Record(record, decoder != nullptr && decoder->Encoding() == InputEncoding::kUtf16 &&
                                   decoder->TakeBroken(Replacements(record.fields)));
        }) {}
  void Feed(std::string_view bytes) { reader_.Feed(bytes); }
  const ClassListCounts& Finish() {
    reader_.Finish();
    return rows_.Counts();
  }
  [[nodiscard]] const ClassListCounts& Counts() const { return rows_.Counts(); }
  // Why the list is refused, or empty: no more bytes are needed then.
  [[nodiscard]] std::string Refusal() const {
    if (!rows_.Refusal().empty()) {
      return rows_.Refusal();
    }
    return OverflowText(reader_.Overflow());
  }

 private:
  ClassListRows rows_;
  CsvReader reader_;
};

ClassListConversion::ClassListConversion(const EquivalenceTable& table, ClassListSink& sink,
                                         HeaderRule header_rule)
    : table_(table),
      sink_(sink),
      header_rule_(header_rule),
      steps_(std::make_unique<ScoreSteps>(table)) {}

ClassListConversion::~ClassListConversion() = default;

bool ClassListConversion::Decided() const {
  return big5_ || decoder_.Marked();
}

ClassListCounts ClassListConversion::CountsSoFar() const {
  return pass_ ? pass_->Counts() : ClassListCounts{};
}

ClassListStep ClassListConversion::Feed(std::string_view bytes) {
  if (failed_) {
    return ClassListStep::kFailed;
  }
  if (big5_) {
    if (NotText(bytes)) {
      return ClassListStep::kFailed;
    }
    pass_->Feed(bytes);
    return Refused() ? ClassListStep::kFailed : ClassListStep::kGoOn;
  }
  return Take(decoder_.Feed(bytes));
}

// A text does not start with a NUL character among its first bytes, where
// a workbook, a picture or UTF-16 without its byte-order mark has one (a
// NUL further on is a character of a cell, kept as it is).
bool ClassListConversion::NotText(std::string_view text) {
  if (text_seen_ >= kTextStartBytes) {
    return false;
  }
  const std::string_view start = text.substr(0, kTextStartBytes - text_seen_);
  text_seen_ += text.size();
  if (start.find('\0') == std::string_view::npos) {
    return false;
  }
  outcome_.failure = ClassListFailure::kRefused;
  outcome_.refusal = kNotTextRefusal;
  failed_ = true;
  return true;
}

// The decoder's text: to the pass in UTF-8 (the first one once the decoder
// has looked at the first bytes), or, once it shows the input is Big5, to none.
ClassListStep ClassListConversion::Take(std::string_view text) {
  if (!decoder_.Decided()) {
    return ClassListStep::kGoOn;
  }
  if (decoder_.Encoding() == InputEncoding::kBig5) {
    return SwitchToBig5();
  }
  if (NotText(text)) {
    return ClassListStep::kFailed;
  }
  if (!pass_) {
    pass_ = std::make_unique<Pass>(table_, *steps_, sink_, header_rule_, TextEncoding::kUtf8,
                                   &decoder_);
  }
  pass_->Feed(text);
  return Refused() ? ClassListStep::kFailed : ClassListStep::kGoOn;
}

bool ClassListConversion::Refused() {
  if (!pass_) {
    return false;
  }
  std::string refusal = pass_->Refusal();
  if (refusal.empty()) {
    return false;
  }
  outcome_.failure = ClassListFailure::kRefused;
  outcome_.refusal = std::move(refusal);
  failed_ = true;
  return true;
}

// The input is Big5: the output starts again, and so does the input.
ClassListStep ClassListConversion::SwitchToBig5() {
  big5_ = true;
  text_seen_ = 0;
  pass_.reset();
  if (!sink_.Restart(TextEncoding::kBig5)) {
    outcome_.failure = ClassListFailure::kOutput;
    failed_ = true;
    return ClassListStep::kFailed;
  }
  pass_ =
      std::make_unique<Pass>(table_, *steps_, sink_, header_rule_, TextEncoding::kBig5, nullptr);
  return ClassListStep::kFromStart;
}

ClassListStep ClassListConversion::Finish() {
  if (failed_) {
    return ClassListStep::kFailed;
  }
  if (!big5_) {
    const ClassListStep step = Take(decoder_.Finish());
    if (step != ClassListStep::kGoOn) {
      return step;
    }
  }
  outcome_.counts = pass_->Finish();
  return Refused() ? ClassListStep::kFailed : ClassListStep::kGoOn;
}

ClassListOutcome ConvertClassList(ByteSource& input, const EquivalenceTable& table,
                                  ClassListSink& sink, HeaderRule header_rule) {
  ClassListConversion conversion(table, sink, header_rule);
  std::unique_ptr<char[]> chunk(new char[kReadSize]);
  const auto failed_input = [] {
    ClassListOutcome outcome;
    outcome.failure = ClassListFailure::kInput;
    return outcome;
  };
  bool keeping = true;
  for (;;) {
    const long long got = input.Read(chunk.get(), kReadSize);
    if (got < 0) {
      return failed_input();
    }
    const std::string_view bytes(chunk.get(), static_cast<std::size_t>(got));
    const ClassListStep step = got > 0 ? conversion.Feed(bytes) : conversion.Finish();
    if (step == ClassListStep::kFailed) {
      return conversion.Outcome();
    }
    // Bytes that may be read again are kept, this piece too when it showed
    // that the input must be.
    if (keeping && got > 0 && (step == ClassListStep::kFromStart || !conversion.Decided()) &&
        !input.Keep(bytes)) {
      return failed_input();
    }
    if (step == ClassListStep::kFromStart) {
      if (!input.Rewind()) {
        return failed_input();
      }
      input.KeepNoMore();
      keeping = false;
      continue;
    }
    if (keeping && conversion.Decided()) {
      input.KeepNoMore();
      keeping = false;
    }
    if (got == 0) {
      input.KeepNoMore();
      return conversion.Outcome();
    }
  }
}

bool HasCandidates(const ClassListCounts& counts) {
  return counts.converted + counts.reported > 0;
}

std::string NoCandidatesText(std::string_view name) {
  return "輸入檔沒有考生資料：" + std::string(name);
}

std::vector<std::string> ClassListNotices(const ClassListCounts& counts) {
  std::vector<std::string> notices;
  if (counts.reported > 0) {
    notices.push_back("有 " + WholeToText(counts.reported) + " 列無法換算，原因見「備註」欄");
  }
  if (counts.unreadable > 0) {
    notices.push_back("有 " + WholeToText(counts.unreadable) + " 列有無法解讀的字元，見「備註」欄");
  }
  return notices;
}

std::string ClassListSummary(const ClassListCounts& counts) {
  std::string summary = "已換算 " + WholeToText(counts.converted) + " 列";
  for (const std::string& notice : ClassListNotices(counts)) {
    summary += "；" + notice;
  }
  return summary;
}

// The page's byte limit is told in MB of 10^6 bytes.
static_assert(kMaxPageClassListBytes % 1'000'000 == 0, "the byte limit is a whole number of MB");

std::string ClassListTooLargeText(std::string_view name) {
  return std::string(name) + " 太大：這個頁面只換算 " +
         WholeToText(kMaxPageClassListBytes / 1'000'000) + " MB、" +
         GroupedWholeText(kMaxPageClassListRows) +
         " 列以內的班級名單；更大的名單請用 tesselin-cli batch 換算";
}

namespace {

std::int64_t RowsOf(const ClassListCounts& counts) {
  return counts.header + counts.converted + counts.reported + counts.blank;
}

}  // namespace

bool OverPageRows(const ClassListCounts& counts) {
  return RowsOf(counts) > kMaxPageClassListRows;
}

std::string ClassListProgressText(const ClassListCounts& counts) {
  return "換算中：已讀 " + WholeToText(RowsOf(counts)) + " 列";
}

std::string ClassListStoppedText(std::string_view name) {
  return "已停止換算 " + std::string(name);
}

std::string ClassListUnreadText(std::string_view name, std::string_view reason) {
  return "讀不到 " + std::string(name) + "：" + std::string(reason);
}

std::string ClassListOutputName(std::string_view name, std::string_view output_extension) {
  const std::string extension = FileExtension(name);
  const std::size_t stem = name.size() - extension.size() - 1;
  const std::size_t slash = name.find_last_of("/\\");
  if (!extension.empty() && stem > (slash == std::string_view::npos ? 0 : slash + 1)) {
    name = name.substr(0, stem);
  }
  return std::string(name) + "-換算結果." + std::string(output_extension);
}

}  // namespace tesselin
