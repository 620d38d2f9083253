// tesselin-cli batch --group G --last Y1 --this Y2 [--data-dir DIR] [-o OUT.csv] IN.csv
//
// Converts a whole file of candidates: each record is a name (or seat
// number) and five raw scores; each output record is the input record
// followed by everything `tesselin-cli convert` gives for those scores.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "cli/csv_io.h"
#include "cli/encoding.h"
#include "core/equivalence_table.h"
#include "core/rank_conversion.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

struct BatchOptions {
  std::string group;
  std::string last_year;
  std::string this_year;
  std::string data_dir;
  std::string output;
  std::string input;
};

// The columns of a candidate: a name, then the five raw scores.
constexpr std::size_t kScoreColumn = 1;
constexpr std::size_t kCandidateColumns = kScoreColumn + kSubjectCount;

constexpr std::size_t kReadSize = 1 << 20;

// The captions of the columns added after the input's own.
std::vector<std::string> ResultCaptions() {
  std::vector<std::string> captions;
  captions.emplace_back("加權總分");
  for (const Subject subject : kSubjects) {
    captions.push_back(std::string(SubjectCaption(subject)) + "下限");
  }
  captions.emplace_back("下限加權總分");
  for (const Subject subject : kSubjects) {
    captions.push_back(std::string(SubjectCaption(subject)) + "上限");
  }
  captions.emplace_back("上限加權總分");
  captions.emplace_back("今年總級分");
  captions.emplace_back("去年下限總級分");
  captions.emplace_back("去年上限總級分");
  return captions;
}
const std::size_t kResultColumns = ResultCaptions().size();
constexpr std::string_view kNoteCaption = "備註";

// What a first look at the input file tells: its encoding and its line end.
struct InputShape {
  TextEncoding encoding = TextEncoding::kUtf8;
  std::string line_end = "\r\n";
};

// Reads the whole file once: a byte-order mark makes it UTF-8; otherwise it is
// UTF-8 when it is well-formed UTF-8 throughout, and Big5 when it is not. The
// line end of the output is the one that ends the input's first line ("\r\n"
// when the input has a single line).
std::optional<InputShape> LookAtInput(std::istream& in) {
  InputShape shape;
  Utf8Validator validator;
  std::string chunk(kReadSize, '\0');
  bool first = true;
  bool line_end_known = false;
  char before = '\0';
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) {
      break;
    }
    std::string_view bytes(chunk.data(), got);
    if (first && bytes.starts_with(kUtf8Bom)) {
      shape.encoding = TextEncoding::kUtf8WithBom;
      bytes.remove_prefix(kUtf8Bom.size());
    }
    first = false;
    if (!line_end_known) {
      const std::size_t newline = bytes.find('\n');
      if (newline != std::string_view::npos) {
        const char previous = newline > 0 ? bytes[newline - 1] : before;
        shape.line_end = previous == '\r' ? "\r\n" : "\n";
        line_end_known = true;
      } else if (!bytes.empty()) {
        before = bytes.back();
      }
    }
    if (shape.encoding != TextEncoding::kUtf8WithBom) {
      validator.Feed(bytes);
    }
    if (line_end_known && (shape.encoding == TextEncoding::kUtf8WithBom || !validator.Complete())) {
      if (shape.encoding != TextEncoding::kUtf8WithBom) {
        shape.encoding = TextEncoding::kBig5;
      }
      return shape;
    }
  }
  if (in.bad()) {
    return std::nullopt;
  }
  if (shape.encoding != TextEncoding::kUtf8WithBom && !validator.Complete()) {
    shape.encoding = TextEncoding::kBig5;
  }
  return shape;
}

// UTF-8 texts of this command in the output's encoding, each converted once.
class EncodedTexts {
 public:
  explicit EncodedTexts(TextEncoding encoding) : encoding_(encoding) {}
  const std::string& Get(const std::string& utf8) {
    auto found = cache_.find(utf8);
    if (found == cache_.end()) {
      // Every text of this command has a Big5 form; keep UTF-8 if one ever
      // does not, rather than losing the text.
      found = cache_.emplace(utf8, FromUtf8(utf8, encoding_).value_or(utf8)).first;
    }
    return found->second;
  }

 private:
  TextEncoding encoding_;
  std::map<std::string, std::string> cache_;
};

// DoubleToText of weighted totals, remembered: in a class the same totals
// come back again and again (scores in halves and quarters), and the text of
// a double is always the same text.
class TotalTexts {
 public:
  const std::string& Get(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Entry& entry = entries_[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)];
    if (!entry.used || entry.bits != bits) {
      entry.used = true;
      entry.bits = bits;
      entry.text = DoubleToText(value);
    }
    return entry.text;
  }

 private:
  static constexpr int kBits = 12;
  struct Entry {
    bool used = false;
    std::uint64_t bits = 0;
    std::string text;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kBits);
};

// StrictNumber of short texts (up to eight bytes, as "87.25"), remembered:
// a class's scores are a few hundred texts, each read thousands of times.
class ScoreNumbers {
 public:
  std::optional<double> Get(std::string_view text) {
    if (text.size() > sizeof(std::uint64_t)) {
      return StrictNumber(text);
    }
    std::uint64_t key = 0;
    std::memcpy(&key, text.data(), text.size());
    Entry& entry = entries_[((key * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)) ^ text.size()];
    if (!entry.used || entry.key != key || entry.size != text.size()) {
      entry.used = true;
      entry.key = key;
      entry.size = text.size();
      entry.number = StrictNumber(text);
    }
    return entry.number;
  }

 private:
  static constexpr int kBits = 12;
  struct Entry {
    bool used = false;
    std::size_t size = 0;
    std::uint64_t key = 0;
    std::optional<double> number;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kBits);
};

// The whole pass over the records.
class BatchRun {
 public:
  BatchRun(const EquivalenceTable& table, CsvWriter& writer, TextEncoding encoding)
      : table_(table), writer_(writer), texts_(encoding) {}

  void Record(const std::vector<std::string_view>& fields) {
    ++records_;
    if (records_ == 1) {
      width_ = std::max(kCandidateColumns, fields.size());
      if (IsHeader(fields)) {
        WriteHeader(fields);
        return;
      }
    }
    Candidate(fields);
  }

  std::size_t ErrorRows() const { return error_rows_; }

 private:
  // A first record none of whose score fields is a number names the columns.
  static bool IsHeader(const std::vector<std::string_view>& fields) {
    for (std::size_t i = kScoreColumn; i < kCandidateColumns && i < fields.size(); ++i) {
      if (StrictNumber(fields[i])) {
        return false;
      }
    }
    return true;
  }

  void WriteFields(const std::vector<std::string_view>& fields, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (i < fields.size()) {
        writer_.Field(fields[i]);
      } else {
        writer_.EmptyField();
      }
    }
  }

  void WriteHeader(const std::vector<std::string_view>& fields) {
    WriteFields(fields, width_);
    for (const std::string& caption : ResultCaptions()) {
      writer_.Field(texts_.Get(caption));
    }
    writer_.Field(texts_.Get(std::string(kNoteCaption)));
    writer_.EndRecord();
  }

  void ErrorRow(const std::vector<std::string_view>& fields, std::size_t count,
                const std::string& note) {
    ++error_rows_;
    WriteFields(fields, count);
    for (std::size_t i = 0; i < kResultColumns; ++i) {
      writer_.EmptyField();
    }
    writer_.Field(texts_.Get(note));
    writer_.EndRecord();
  }

  void Candidate(const std::vector<std::string_view>& fields) {
    std::size_t count = fields.size();
    // Trailing empty fields beyond the first record's width are dropped.
    while (count > width_ && fields[count - 1].empty()) {
      --count;
    }
    if (count > width_) {
      ErrorRow(fields, count, "欄位比第一列多");
      return;
    }
    bool all_empty = true;
    for (std::size_t i = 0; i < count; ++i) {
      all_empty = all_empty && fields[i].empty();
    }
    if (all_empty) {
      // A blank row of a spreadsheet is kept as it is.
      WriteFields(fields, width_);
      for (std::size_t i = 0; i <= kResultColumns; ++i) {
        writer_.EmptyField();
      }
      writer_.EndRecord();
      return;
    }
    std::array<double, kSubjectCount> scores{};
    for (const Subject subject : kSubjects) {
      const std::size_t k = Index(subject);
      const std::size_t column = kScoreColumn + k;
      const std::string_view text = column < fields.size() ? fields[column] : std::string_view();
      if (TrimBlanks(text).empty()) {
        ErrorRow(fields, width_, std::string(SubjectCaption(subject)) + "成績空白");
        return;
      }
      const std::optional<double> score = numbers_.Get(text);
      if (!score) {
        ErrorRow(fields, width_, std::string(SubjectCaption(subject)) + "成績不是數字");
        return;
      }
      if (!IsValidRawScore(*score)) {
        ErrorRow(fields, width_, RawScoreRangeMessage(subject));
        return;
      }
      scores[k] = *score;
    }
    const CandidateOutcome outcome = table_.Convert(scores);
    if (outcome.out_of_range) {  // not reached: every score was checked above
      ErrorRow(fields, width_, RawScoreRangeMessage(outcome.out_of_range->subject));
      return;
    }
    const CandidateResult& result = *outcome.result;
    WriteFields(fields, width_);
    writer_.PlainField(total_texts_.Get(result.weighted_total));
    std::array<long long, 2 * kSubjectCount + 5> numbers{};
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      numbers[k] = result.bounds[k].lower.value_or(0);
      numbers[kSubjectCount + 1 + k] = result.bounds[k].upper.value_or(0);
    }
    numbers[kSubjectCount] = result.weighted_lower_total;
    numbers[2 * kSubjectCount + 1] = result.weighted_upper_total;
    numbers[2 * kSubjectCount + 2] = result.this_year_total;
    numbers[2 * kSubjectCount + 3] = result.lower_grade_point_total;
    numbers[2 * kSubjectCount + 4] = result.upper_grade_point_total;
    writer_.Numbers(numbers);
    writer_.EmptyField();
    writer_.EndRecord();
  }

  const EquivalenceTable& table_;
  CsvWriter& writer_;
  EncodedTexts texts_;
  TotalTexts total_texts_;
  ScoreNumbers numbers_;
  std::size_t records_ = 0;
  std::size_t width_ = kCandidateColumns;
  std::size_t error_rows_ = 0;
};

int RunBatch(const BatchOptions& options) {
  const std::optional<ImportedData> data = ImportOrReport(
      DataFolders(options.data_dir), options.group, options.last_year, options.this_year);
  if (!data) {
    return kExitFailure;
  }
  const std::filesystem::path input_path = PathFromUtf8(options.input);
  std::ifstream in(input_path, std::ios::binary);
  if (!in) {
    PrintError("無法開啟輸入檔：" + options.input);
    return kExitFailure;
  }
  const std::optional<InputShape> shape = LookAtInput(in);
  if (!shape) {
    PrintError("無法讀取輸入檔：" + options.input);
    return kExitFailure;
  }
  in.clear();
  in.seekg(0);

  std::ofstream file_out;
  std::ostream* out = &std::cout;
  if (!options.output.empty()) {
    const std::filesystem::path output_path = PathFromUtf8(options.output);
    std::error_code error;
    if (std::filesystem::equivalent(input_path, output_path, error)) {
      PrintError("輸出檔不可與輸入檔相同：" + options.output);
      return kExitUsage;
    }
    file_out.open(output_path, std::ios::binary | std::ios::trunc);
    if (!file_out) {
      PrintError("無法寫入輸出檔：" + options.output);
      return kExitFailure;
    }
    out = &file_out;
  }

  const EquivalenceTable table(data->tables, TopScoreValues(data->top_scores, ExamYear::LastYear),
                               TopScoreValues(data->top_scores, ExamYear::ThisYear));
  CsvWriter writer(*out, shape->line_end);
  if (shape->encoding == TextEncoding::kUtf8WithBom) {
    writer.Raw(kUtf8Bom);
  }
  BatchRun run(table, writer, shape->encoding);
  CsvReader reader([&run](const std::vector<std::string_view>& fields) { run.Record(fields); });

  std::string chunk(kReadSize, '\0');
  bool first = true;
  bool parsed = true;
  while (parsed && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) {
      break;
    }
    std::string_view bytes(chunk.data(), got);
    if (first && shape->encoding == TextEncoding::kUtf8WithBom) {
      bytes.remove_prefix(kUtf8Bom.size());
    }
    first = false;
    parsed = reader.Feed(bytes);
  }
  if (in.bad()) {
    PrintError("無法讀取輸入檔：" + options.input);
    return kExitFailure;
  }
  parsed = parsed && reader.Finish();
  if (!parsed) {
    writer.Flush();
    PrintError(reader.UnclosedQuote() ? "輸入檔的最後一個欄位少了結尾的引號，該列沒有換算"
                                      : "無法讀取輸入檔：記憶體不足");
    return kExitFailure;
  }
  if (!writer.Flush()) {
    PrintError("無法寫入輸出檔：" + (options.output.empty() ? "標準輸出" : options.output));
    return kExitFailure;
  }
  if (run.ErrorRows() > 0) {
    PrintError("有 " + WholeToText(static_cast<std::int64_t>(run.ErrorRows())) +
               " 列無法換算，原因見「備註」欄");
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

void AddBatchCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<BatchOptions>();
  CLI::App* command = app.add_subcommand(
      "batch", "整批換算：讀入一個 CSV 檔（每列姓名或座號及五科成績），逐列加上換算結果");
  AddImportOptions(*command, options->group, options->last_year, options->this_year,
                   options->data_dir);
  command->add_option("-o,--output", options->output, "輸出的 CSV 檔（預設：標準輸出）");
  command
      ->add_option("IN", options->input,
                   "輸入的 CSV 檔：UTF-8（可有 BOM）或 Big5；第一欄姓名或座號，其後國文、英文、"
                   "數學、專一、專二的原始成績")
      ->required();
  command->callback([options, &status] { status = RunBatch(*options); });
}

}  // namespace tesselin::cli
