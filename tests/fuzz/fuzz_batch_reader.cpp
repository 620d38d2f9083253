// The batch command's CSV reader, its pass over the rows and its encoding
// checks, over any bytes.
//
// - Fed whole or in pieces of any size (chosen by the input's first bytes),
//   the reader hands over the same records, and the validator and the UTF-16
//   decoder give the same results.
// - No row is lost: every line that is not empty is handed to the sink once,
//   as the header, a converted row, a reported row or a blank row.
// - Memory stays bounded by the longest line, whatever the quotes do.
// - Records written by the CSV writer read back field for field, a text that
//   a spreadsheet could take for a formula after its mark.
// - Text converted from Big5 is well-formed UTF-8, and so is decoded UTF-16.
// - A field that the quick score reading takes reads as the same double as
//   the full number rule gives, and five such scores convert through the
//   score steps to what the table itself gives, the weighted total's text
//   included.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/batch/class_list_rows.h"
#include "core/batch/score_steps.h"
#include "core/csv_io.h"
#include "core/equivalence_table.h"
#include "runtime/numbers.h"
#include "runtime/text_encoding.h"
#include "tests/fuzz/fuzz_support.h"

namespace tesselin {

// The bytes a reader holds for lines not yet ended and fields not yet
// handed over.
class CsvReaderProbe {
 public:
  static std::size_t HeldBytes(const CsvReader& reader) {
    return reader.pending_.capacity() + reader.unquoted_.capacity() +
           reader.views_.capacity() * sizeof(std::string_view);
  }
};

}  // namespace tesselin

namespace tesselin::fuzz {
namespace {

struct Record {
  std::vector<std::string> fields;
  std::int64_t line = 0;
  CsvProblem problem = CsvProblem::kNone;
  friend bool operator==(const Record&, const Record&) = default;
};
using Records = std::vector<Record>;

// The size of each piece in turn (0 means the rest at once).
template <typename Take>
void InPieces(std::string_view text, const std::vector<std::size_t>& sizes, Take take) {
  std::size_t turn = 0;
  while (!text.empty()) {
    std::size_t size = sizes.empty() ? 0 : sizes[turn++ % sizes.size()];
    if (size == 0 || size > text.size()) {
      size = text.size();
    }
    take(text.substr(0, size));
    text.remove_prefix(size);
  }
}

Records Read(std::string_view text, const std::vector<std::size_t>& sizes,
             std::size_t* most_held = nullptr) {
  Records records;
  CsvReader reader([&records](const CsvRecord& record) {
    records.push_back({std::vector<std::string>(record.fields.begin(), record.fields.end()),
                       record.line, record.problem});
  });
  std::size_t held = 0;
  InPieces(text, sizes, [&](std::string_view piece) {
    reader.Feed(piece);
    held = std::max(held, CsvReaderProbe::HeldBytes(reader));
  });
  reader.Finish();
  if (most_held != nullptr) {
    *most_held = std::max(held, CsvReaderProbe::HeldBytes(reader));
  }
  return records;
}

bool Validate(std::string_view text, const std::vector<std::size_t>& sizes) {
  Utf8Validator validator;
  InPieces(text, sizes, [&](std::string_view piece) { validator.Feed(piece); });
  return validator.Complete();
}

std::string DecodeUtf16(std::string_view text, const std::vector<std::size_t>& sizes) {
  Utf16Decoder decoder(false);
  std::string out;
  InPieces(text, sizes, [&](std::string_view piece) { decoder.Feed(piece, out); });
  decoder.Finish(out);
  return out;
}

// The lines of `text` that are not empty, and the longest line. A line ends
// at LF, CR LF or a CR alone.
std::size_t NonEmptyLines(std::string_view text, std::size_t& longest) {
  std::size_t count = 0;
  longest = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = text.substr(0, end);
    longest = std::max(longest, line.size());
    count += line.empty() ? 0 : 1;
    std::size_t length = std::min(end + 1, text.size());
    if (text.substr(end).starts_with("\r\n")) {
      length = end + 2;
    }
    text.remove_prefix(length);
  }
  return count;
}

// Counts what the pass hands over.
class CountingSink : public ClassListSink {
 public:
  void Header(std::span<const std::string_view>) override { ++rows; }
  void Row(std::span<const std::string_view>, const RowResult* result,
           std::string_view note) override {
    ++rows;
    Check(result == nullptr || note.empty(), "a converted row has no note");
  }
  bool Restart(TextEncoding) override { return true; }
  bool Commit() override { return true; }
  void Discard() override {}
  std::string Error() const override { return {}; }
  std::int64_t rows = 0;
};

// Tables where every score has examinees, so that conversions find bounds.
const EquivalenceTable& Table() {
  static const EquivalenceTable table = [] {
    ScoreTables tables;
    for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
      for (const Subject subject : kSubjects) {
        CumulativeTable& t = tables.Table(year, subject);
        for (std::size_t i = 0; i < t.size(); ++i) {
          t[i] = static_cast<double>(t.size() - i);
        }
      }
    }
    std::array<double, kSubjectCount> tops{};
    tops.fill(100);
    return EquivalenceTable(tables, tops, tops);
  }();
  return table;
}

// Records made from the input: 0x1E ends a record, 0x1F a field; line feeds
// and carriage returns are left out, since a record is one line.
std::vector<std::vector<std::string>> Split(std::string_view text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  for (const char c : text) {
    if (c == '\x1E') {
      records.emplace_back(1);
    } else if (c == '\x1F') {
      records.back().emplace_back();
    } else if (c != '\n' && c != '\r') {
      records.back().back().push_back(c);
    }
  }
  // A record of one empty field is an empty line, which holds no record.
  std::erase_if(records, [](const auto& r) { return r.size() == 1 && r[0].empty(); });
  return records;
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin;
  using namespace tesselin::fuzz;
  Bytes bytes(data, size);
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 4; ++i) {
    sizes.push_back(bytes.Take<std::uint8_t>() % 17);
  }
  const std::string_view text = bytes.Rest();

  std::size_t held = 0;
  const Records whole = Read(text, {});
  const Records pieces = Read(text, sizes, &held);
  Check(whole == pieces, "pieces give the records of the whole");
  std::size_t longest = 0;
  const std::size_t lines = NonEmptyLines(text, longest);
  Check(whole.size() == lines, "every line that is not empty is one record");
  Check(held <= 64 * (longest + 1) + 4096, "memory stays within a multiple of the longest line");
  Check(Validate(text, {}) == Validate(text, sizes), "pieces validate as the whole");
  // Line ends do not matter: CR alone, or mixed with LF, give the same records.
  if (text.find('\r') == std::string_view::npos) {
    for (const bool every_other : {false, true}) {
      Check(Read(WithCarriageReturns(text, every_other), sizes) == whole,
            "other line ends give the same records");
    }
  }
  const std::string utf16 = DecodeUtf16(text, {});
  Check(utf16 == DecodeUtf16(text, sizes), "pieces decode as the whole");
  Check(Validate(utf16, {}), "UTF-16 decodes to well-formed UTF-8");

  static ScoreSteps steps(Table());
  for (const HeaderRule rule : {HeaderRule::kByCaptions, HeaderRule::kNoHeader}) {
    CountingSink sink;
    ClassListRows run(Table(), steps, sink, rule, TextEncoding::kUtf8);
    CsvReader reader([&run](const CsvRecord& record) { run.Record(record); });
    InPieces(text, sizes, [&](std::string_view piece) { reader.Feed(piece); });
    reader.Finish();
    if (!run.Refusal().empty()) {
      // Only a header can refuse a list, and then no row is written.
      Check(rule == HeaderRule::kByCaptions, "a list without a header is never refused");
      Check(sink.rows == 0, "a refused list writes no row");
      continue;
    }
    Check(sink.rows == static_cast<std::int64_t>(lines), "every row reaches the sink once");
    const ClassListCounts& counts = run.Counts();
    Check(counts.header + counts.converted + counts.reported + counts.blank ==
              static_cast<std::int64_t>(lines),
          "rows in = header + converted + reported + blank");
  }

  for (const Record& record : whole) {
    std::array<int, kSubjectCount> hundredths{};
    std::size_t quick = 0;
    for (const std::string& field : record.fields) {
      const std::optional<int> h = ScoreHundredths(field);
      if (!h) {
        continue;
      }
      const std::optional<double> strict = StrictNumber(field);
      Check(strict && *strict == *h / 100.0 && std::signbit(*strict) == std::signbit(*h / 100.0),
            "a quickly read score is the double the full rule reads");
      if (*h <= kMaxValidHundredths && quick < kSubjectCount) {
        hundredths[quick++] = *h;
      }
    }
    if (quick == kSubjectCount) {
      std::array<double, kSubjectCount> scores{};
      for (std::size_t k = 0; k < kSubjectCount; ++k) {
        scores[k] = hundredths[k] / 100.0;
      }
      const RowResult looked_up = steps.Convert(hundredths).value();
      const RowResult converted = RowResultOf(*Table().Convert(scores).result);
      Check(looked_up.numbers == converted.numbers &&
                looked_up.weighted_total == converted.weighted_total,
            "the score steps give what the table gives");
      std::string total;
      AppendWeightedTotal(looked_up, total);
      Check(total == DoubleToText(converted.weighted_total),
            "the weighted total's text is DoubleToText's");
    }
  }

  const auto records = Split(text);
  for (const char* line_end : {"\r\n", "\n"}) {
    std::string out;
    {
      CsvWriter writer(
          [&out](std::string_view bytes) {
            out.append(bytes);
            return true;
          },
          line_end);
      for (const auto& record : records) {
        for (const std::string& field : record) {
          // An empty field goes in through either call, as the batch
          // command writes empty cells with EmptyField.
          if (field.empty() && record.size() % 2 == 0) {
            writer.EmptyField();
          } else {
            writer.Field(field);
          }
        }
        writer.EndRecord();
      }
      Check(writer.Flush(), "the writer flushes");
    }
    const Records back = Read(out, sizes);
    Check(back.size() == records.size(), "written records read back one for one");
    for (std::size_t i = 0; i < back.size(); ++i) {
      Check(back[i].problem == CsvProblem::kNone, "written records read without a problem");
      // A text that a spreadsheet could take for a formula comes back after
      // its mark, and only then.
      std::vector<std::string> expected;
      for (const std::string& field : records[i]) {
        expected.push_back(SpreadsheetCell(field, TextEncoding::kUtf8));
        Check(expected.back().ends_with(field), "a text cell keeps its text");
      }
      Check(back[i].fields == expected, "written records read back field for field");
    }
  }

  if (const std::optional<std::string> utf8 = DecodeToUtf8(text, TextEncoding::kBig5)) {
    Check(Validate(*utf8, {}), "Big5 converts to well-formed UTF-8");
  }
  return 0;
}
