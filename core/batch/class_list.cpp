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

// One pass over the records in one encoding, from the CSV reader to the
// sink. With `decoder` (that of the input's text) a row that holds a
// character it could not decode is noted.
class Pass {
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

 private:
  ClassListRows rows_;
  CsvReader reader_;
};

}  // namespace

ClassListOutcome ConvertClassList(ByteSource& input, const EquivalenceTable& table,
                                  ClassListSink& sink, HeaderRule header_rule) {
  ClassListOutcome outcome;
  ScoreSteps steps(table);
  std::unique_ptr<char[]> chunk(new char[kReadSize]);
  const auto read = [&]() -> long long { return input.Read(chunk.get(), kReadSize); };
  long long got = read();
  if (got < 0) {
    outcome.failure = ClassListFailure::kInput;
    return outcome;
  }
  // The encoding is the decoder's to tell; an input without a byte-order
  // mark is kept (a pipe's bytes) until it is known to be UTF-8, since Big5
  // reads it again from its start.
  InputDecoder decoder;
  auto pass =
      std::make_unique<Pass>(table, steps, sink, header_rule, TextEncoding::kUtf8, &decoder);
  bool big5 = false;

  // The input is Big5: the output starts again, and so does the input.
  const auto switch_to_big5 = [&]() -> bool {
    big5 = true;
    pass.reset();
    if (!sink.Restart(TextEncoding::kBig5)) {
      outcome.failure = ClassListFailure::kOutput;
      return false;
    }
    if (!input.Rewind()) {
      outcome.failure = ClassListFailure::kInput;
      return false;
    }
    input.KeepNoMore();
    pass = std::make_unique<Pass>(table, steps, sink, header_rule, TextEncoding::kBig5, nullptr);
    return true;
  };

  while (got > 0) {
    const std::string_view bytes(chunk.get(), static_cast<std::size_t>(got));
    if (big5) {
      pass->Feed(bytes);
      got = read();
      continue;
    }
    const std::string_view text = decoder.Feed(bytes);
    if (decoder.Marked()) {
      input.KeepNoMore();
    } else if (!input.Keep(bytes)) {
      outcome.failure = ClassListFailure::kInput;
      return outcome;
    }
    if (decoder.Encoding() == InputEncoding::kBig5) {
      if (!switch_to_big5()) {
        return outcome;
      }
    } else {
      pass->Feed(text);
    }
    got = read();
  }
  if (got < 0) {
    outcome.failure = ClassListFailure::kInput;
    return outcome;
  }
  if (!big5) {
    const std::string_view text = decoder.Finish();
    if (decoder.Encoding() == InputEncoding::kBig5) {
      if (!switch_to_big5()) {
        return outcome;
      }
      while ((got = read()) > 0) {
        pass->Feed(std::string_view(chunk.get(), static_cast<std::size_t>(got)));
      }
      if (got < 0) {
        outcome.failure = ClassListFailure::kInput;
        return outcome;
      }
    } else {
      pass->Feed(text);
    }
  }
  input.KeepNoMore();
  outcome.counts = pass->Finish();
  return outcome;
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
