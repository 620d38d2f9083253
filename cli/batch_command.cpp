// tesselin-cli batch --group G --last Y1 --this Y2 [--data-dir DIR] [-o OUT.csv|OUT.xlsx]
//                    [--header | --no-header] [--no-bom] IN.csv
//
// Converts a whole file of candidates: each record is a name (or seat
// number) and five raw scores; each output record is the input record
// followed by everything `tesselin-cli convert` gives for those scores.
//
// The input is read once, in pieces, whatever it is (a file, a pipe, standard
// input): memory stays within a small multiple of the longest line. Its
// encoding is decided on the whole input: a byte-order mark says UTF-8 or
// UTF-16; without one the input is UTF-8 when all of it is well-formed UTF-8,
// and Big5 otherwise. Until that is known the input is kept in a temporary
// file, and the output is written as if it were UTF-8; should a byte show
// that it is not, the output starts again from the kept copy as Big5.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_rows.h"
#include "cli/commands.h"
#include "cli/encoding.h"
#include "cli/failure_texts.h"
#include "cli/import_options.h"
#include "cli/output.h"
#include "cli/workbook_sink.h"
#include "core/csv_io.h"
#include "core/equivalence_table.h"
#include "runtime/numbers.h"
#include "runtime/output_file.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

struct BatchOptions : ImportOptions {
  std::string output;
  std::string input;
  bool header = false;
  bool no_header = false;
  bool no_bom = false;
};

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

// One pass over the records in one encoding, from reader to output.
class Pass {
 public:
  // `bytes_encoding` is the encoding of the bytes fed, `own_encoding` the one
  // our captions and notes are written in; `bom` starts the output with a
  // UTF-8 byte-order mark. Records end in CRLF, or with --no-bom as the
  // input's first record ends. With `workbook` the rows go there instead of
  // to `out`. With `utf16` (the decoder of a UTF-16 input) a row that holds a
  // character it could not decode is noted.
  Pass(const EquivalenceTable& table, OutputTarget& out, WorkbookRowSink* workbook,
       TextEncoding bytes_encoding, TextEncoding own_encoding, bool bom,
       const BatchOptions& options, Utf16Decoder* utf16 = nullptr)
      : sink_([&out](std::string_view bytes) { return out.Write(bytes); }, own_encoding, bom,
              "\r\n"),
        workbook_(workbook),
        run_(table, workbook != nullptr ? static_cast<RowSink&>(*workbook) : sink_,
             options.header      ? HeaderRule::kHeader
             : options.no_header ? HeaderRule::kNoHeader
                                 : HeaderRule::kByCaptions,
             bytes_encoding),
        reader_([this, keep_line_end = options.no_bom, utf16](const CsvRecord& record) {
          if (keep_line_end && !line_end_set_) {
            line_end_set_ = true;
            sink_.SetLineEnd(record.line_end.empty() ? "\r\n" : std::string(record.line_end));
          }
          run_.Record(record, utf16 != nullptr && utf16->TakeBroken(Replacements(record.fields)));
        }) {}

  void Feed(std::string_view bytes) { reader_.Feed(bytes); }
  // Ends the input and the output; returns false when a write failed.
  [[nodiscard]] bool Finish() {
    reader_.Finish();
    return workbook_ != nullptr ? workbook_->Finish() : sink_.Finish();
  }
  const BatchRun& Run() const { return run_; }

 private:
  CsvRowSink sink_;
  WorkbookRowSink* workbook_;
  BatchRun run_;
  CsvReader reader_;
  bool line_end_set_ = false;
};

std::string ErrnoText() {
  return std::generic_category().message(errno);
}

// Why the output could not start again as Big5: the kept copy could not be
// read, or the output could not be made again.
void PrintBig5RestartFailure(const TemporaryFile& kept, WorkbookRowSink* rows,
                             const OutputTarget& out) {
  if (!kept.Error().empty()) {
    PrintError("無法讀取暫存檔：" + DisplayText(PathToUtf8(kept.Name())) + "（" + kept.Error() +
               "）");
  } else if (const std::string failure = rows != nullptr ? rows->Error() : out.FailureText();
             !failure.empty()) {
    PrintError(failure);
  }
}

int RunBatch(const BatchOptions& options) {
  int status = kExitOk;
  const std::optional<ImportedData> data =
      ImportForOutput(options, options.output, {options.input}, status);
  if (!data) {
    return status;
  }
  const std::string input_name = DisplayText(options.input == "-" ? "標準輸入" : options.input);
  const InputHandle in = OpenInput(options.input);
  if (!in) {
    PrintError("無法開啟輸入檔：" + input_name + "（" + ErrnoText() + "）");
    return kExitFailure;
  }
  // An -o that ends in .xlsx is a workbook, which writes its own file.
  OutputTarget out;
  std::optional<WorkbookRowSink> workbook;
  if (IsXlsxFileName(options.output)) {
    workbook.emplace();
    if (!workbook->Open(PathFromUtf8(options.output), options.output, TextEncoding::kUtf8WithBom)) {
      PrintError(workbook->Error());
      return kExitFailure;
    }
    if (workbook->IsTerminal()) {
      PrintError(BinaryToTerminalText("Excel 活頁簿"));
      return kExitUsage;
    }
  } else if (!out.Open(options.output, /*hold=*/true)) {
    PrintError(out.FailureText());
    return kExitFailure;
  }
  WorkbookRowSink* const rows = workbook ? &*workbook : nullptr;
  const EquivalenceTable table(data->tables, TopScoreValues(data->top_scores, ExamYear::LastYear),
                               TopScoreValues(data->top_scores, ExamYear::ThisYear));

  std::string chunk(kReadSize, '\0');
  std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
  const MarkFound mark = FindInputMark(std::string_view(chunk.data(), got));
  const bool utf16 = mark.mark == InputMark::kUtf16Le || mark.mark == InputMark::kUtf16Be;
  bool undecided = mark.mark == InputMark::kNone;
  Utf16Decoder decoder(mark.mark == InputMark::kUtf16Be);
  std::string decoded;
  Utf8Validator validator;
  // The kept copy of an input whose encoding is not known yet, in the
  // system's temporary folder, private to this process: it has no name.
  TemporaryFile kept;
  if (undecided && !kept.Create({}, "tesselin-input", /*unnamed=*/true)) {
    PrintError(TemporaryFileText(kept.Name(), kept.Error()));
    return kExitFailure;
  }
  const TextEncoding utf8 = TextEncoding::kUtf8WithBom;
  // UTF-8 output starts with a mark, so that Excel reads it as UTF-8, unless
  // --no-bom is given.
  const bool bom = !options.no_bom;
  auto pass = std::make_unique<Pass>(table, out, rows, utf8, utf8, bom, options,
                                     utf16 ? &decoder : nullptr);

  // The input is Big5: the output starts again, from the kept copy.
  const auto switch_to_big5 = [&]() -> bool {
    undecided = false;
    pass.reset();
    if (rows != nullptr ? !rows->Restart(TextEncoding::kBig5) : !out.Restart()) {
      return false;
    }
    pass = std::make_unique<Pass>(table, out, rows, TextEncoding::kBig5, TextEncoding::kBig5,
                                  /*bom=*/false, options);
    std::string piece(kReadSize, '\0');
    unsigned long long offset = 0;
    long long size = 0;
    while ((size = kept.ReadAt(offset, piece.data(), piece.size())) > 0) {
      pass->Feed(std::string_view(piece.data(), static_cast<std::size_t>(size)));
      offset += static_cast<unsigned long long>(size);
    }
    if (size < 0) {
      return false;
    }
    kept.Discard();
    return true;
  };

  bool first = true;
  while (got > 0) {
    std::string_view bytes(chunk.data(), got);
    if (first) {
      bytes.remove_prefix(mark.size);
      first = false;
    }
    if (undecided) {
      if (!kept.Write(bytes)) {
        PrintError(TemporaryFileText(kept.Name(), kept.Error()));
        return kExitFailure;
      }
      if (!validator.Feed(bytes)) {
        if (!switch_to_big5()) {
          PrintBig5RestartFailure(kept, rows, out);
          return kExitFailure;
        }
      } else {
        pass->Feed(bytes);
      }
    } else if (utf16) {
      decoded.clear();
      decoder.Feed(bytes, decoded);
      pass->Feed(decoded);
    } else {
      pass->Feed(bytes);
    }
    if (got < chunk.size()) {
      break;  // the end of the input, or a read error
    }
    got = std::fread(chunk.data(), 1, chunk.size(), in.get());
  }
  if (std::ferror(in.get())) {
    PrintError("無法讀取輸入檔：" + input_name + "（" + ErrnoText() + "）");
    return kExitFailure;
  }
  if (undecided && !validator.Complete() && !switch_to_big5()) {
    PrintBig5RestartFailure(kept, rows, out);
    return kExitFailure;
  }
  kept.Discard();
  if (utf16) {
    decoded.clear();
    decoder.Finish(decoded);
    pass->Feed(decoded);
  }
  if (!pass->Finish()) {
    if (const std::string failure = rows != nullptr ? rows->Error() : out.FailureText();
        !failure.empty()) {
      PrintError(failure);
    }
    return kExitFailure;
  }
  const BatchRun& run = pass->Run();
  if (run.ConvertedRows() + run.ReportedRows() == 0) {
    out.Discard();
    if (rows != nullptr) {
      rows->Discard();
    }
    PrintError("輸入檔沒有考生資料：" + input_name);
    return kExitFailure;
  }
  if (rows != nullptr && !rows->Commit()) {
    if (!rows->Error().empty()) {
      PrintError(rows->Error());
    }
    return kExitFailure;
  }
  if (rows == nullptr && !out.Commit()) {
    if (const std::string failure = out.FailureText(); !failure.empty()) {
      PrintError(failure);
    }
    return kExitFailure;
  }
  if (run.ReportedRows() > 0) {
    PrintError("有 " + WholeToText(run.ReportedRows()) + " 列無法換算，原因見「備註」欄");
  }
  if (run.UnreadableRows() > 0) {
    PrintError("有 " + WholeToText(run.UnreadableRows()) + " 列有無法解讀的字元，見「備註」欄");
  }
  return run.ReportedRows() + run.UnreadableRows() > 0 ? kExitFailure : kExitOk;
}

}  // namespace

void AddBatchCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<BatchOptions>();
  CLI::App* command = app.add_subcommand(
      "batch", "整批換算：讀入一個 CSV 檔（每列姓名或座號及五科成績），逐列加上換算結果");
  AddImportOptions(*command, *options);
  command->add_option("-o,--output", options->output,
                      "輸出的 CSV 檔，或副檔名 .xlsx 的 Excel 活頁簿（預設或 -：標準輸出）；"
                      "寫完才取代原有的檔案");
  CLI::Option* header = command->add_flag("--header", options->header, "第一列一定是標題列");
  command->add_flag("--no-header", options->no_header, "第一列一定是考生（沒有標題列）")
      ->excludes(header);
  command->add_flag(
      "--no-bom", options->no_bom,
      "UTF-8 輸出不加 BOM，行尾照輸入檔（預設：加 BOM、以 CRLF 結尾，Excel 可直接開啟）");
  command
      ->add_option("IN", options->input,
                   "輸入的 CSV 檔（- 為標準輸入）：UTF-8、UTF-16（有 BOM）或 Big5，以逗號或 Tab "
                   "分隔；第一欄姓名或座號，其後國文、英文、數學、專一、專二的原始成績")
      ->required();
  command->callback([options, &status] { status = RunBatch(*options); });
}

}  // namespace tesselin::cli
