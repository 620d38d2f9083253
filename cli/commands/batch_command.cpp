// tesselin-cli batch --group G --last Y1 --this Y2 [--data-dir DIR] [-o OUT.csv|OUT.xlsx]
//                    [--header | --no-header] [--no-bom] IN.csv
//
// Converts a whole class list: each record is a name (or seat number) and
// five raw scores; each output record is the input record followed by
// everything `tesselin-cli convert` gives for those scores. The reading, the
// encoding decision and the rows are the batch library's (ConvertClassList);
// this command opens the input and the output and says how it went.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands/commands.h"
#include "cli/commands/import_options.h"
#include "cli/commands/output_option.h"
#include "cli/help/option_values.h"
#include "cli/io/inputs.h"
#include "cli/io/output_format.h"
#include "cli/io/output_target.h"
#include "cli/io/workbooks.h"
#include "cli/text/diagnostics.h"
#include "core/batch/class_list.h"
#include "core/batch/csv_row_sink.h"
#include "core/batch/workbook_module.h"
#include "core/equivalence_table.h"
#include "runtime/errno_text.h"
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

constexpr std::array kBatchWrites = {FileFormat::kCsv, FileFormat::kXlsx};

// The sink of `format`: a workbook (through the workbook module) or CSV.
// Prints why and sets `status` when it cannot be opened.
std::unique_ptr<ClassListSink> OpenSink(const BatchOptions& options, FileFormat format,
                                        OutputTarget& out, int& status) {
  if (format == FileFormat::kXlsx) {
    const LoadedModule<WorkbookFunctions> loaded = LoadWorkbooks();
    const WorkbookFunctions* workbooks = loaded.functions;
    if (workbooks == nullptr) {
      PrintError(loaded.failure);
      status = kExitFailure;
      return nullptr;
    }
    std::unique_ptr<WorkbookSink> workbook = workbooks->make_sink();
    if (!workbook->Open(PathFromUtf8(options.output), options.output, TextEncoding::kUtf8)) {
      PrintError(workbook->Error());
      status = kExitFailure;
      return nullptr;
    }
    if (workbook->IsTerminal()) {
      PrintError(BinaryToTerminalText("Excel 活頁簿"));
      status = kExitUsage;
      return nullptr;
    }
    return workbook;
  }
  // Held: a target written straight gets the rows only when all of them
  // are there, in the encoding finally decided.
  if (!out.Open(options.output, /*hold=*/true)) {
    PrintError(out.FailureText());
    status = kExitFailure;
    return nullptr;
  }
  // UTF-8 output starts with a mark, so that Excel reads it as UTF-8, and
  // ends its records in CRLF, unless --no-bom is given.
  return std::make_unique<CsvRowSink>(
      out, CsvLayout{.bom = !options.no_bom, .input_line_ends = options.no_bom});
}

int RunBatch(const BatchOptions& options) {
  // CSV unless -o names a workbook; any other known format is refused.
  const FormatChoice format = ChooseFormat({.command = "batch",
                                            .output = options.output,
                                            .writes = kBatchWrites,
                                            .default_format = FileFormat::kCsv,
                                            .asked = std::nullopt,
                                            .asked_option = {}});
  if (!format.problem.empty()) {
    PrintError(format.problem);
    return kExitUsage;
  }
  int status = kExitOk;
  const std::optional<ImportedData> data =
      ImportForOutput(options, options.output, {options.input}, status);
  if (!data) {
    return status;
  }
  InputHandle handle = OpenInput(options.input);
  if (!handle) {
    PrintError("無法開啟輸入檔：" + InputDisplayName(options.input) + "（" + ErrnoText(errno) +
               "）");
    return kExitFailure;
  }
  InputBytes input(std::move(handle), options.input);
  OutputTarget out;
  const std::unique_ptr<ClassListSink> sink = OpenSink(options, format.format, out, status);
  if (!sink) {
    return status;
  }
  const EquivalenceTable table(data->tables, data->top_scores);
  const HeaderRule header_rule = options.header      ? HeaderRule::kHeader
                                 : options.no_header ? HeaderRule::kNoHeader
                                                     : HeaderRule::kByCaptions;
  const ClassListOutcome outcome = ConvertClassList(input, table, *sink, header_rule);
  if (outcome.failure == ClassListFailure::kRefused) {
    sink->Discard();
    PrintError("無法換算 " + InputDisplayName(options.input) + "：" + outcome.refusal);
    return kExitFailure;
  }
  if (outcome.failure != ClassListFailure::kNone) {
    PrintFailure(outcome.failure == ClassListFailure::kInput ? input.Error() : sink->Error());
    return kExitFailure;
  }
  if (!HasCandidates(outcome.counts)) {
    sink->Discard();
    PrintError(NoCandidatesText(InputDisplayName(options.input)));
    return kExitFailure;
  }
  if (!sink->Commit()) {
    PrintFailure(sink->Error());
    return kExitFailure;
  }
  for (const std::string& notice : ClassListNotices(outcome.counts)) {
    PrintError(notice);
  }
  return HasProblemRows(outcome.counts) ? kExitFailure : kExitOk;
}

}  // namespace

void AddBatchCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<BatchOptions>();
  CLI::App* command = app.add_subcommand(
      "batch", "整批換算：讀入一個 CSV 檔（每列姓名或座號及五科成績），逐列加上換算結果");
  AddImportOptions(*command, *options);
  TakesFile(
      command->add_option("-o,--output", options->output,
                          "輸出的 CSV 檔，或副檔名 .xlsx 的 Excel 活頁簿（預設或 -：標準輸出）；"
                          "寫完才取代原有的檔案"))
      ->check(OutputNameValidator());
  CLI::Option* header = command->add_flag("--header", options->header, "第一列一定是標題列");
  command->add_flag("--no-header", options->no_header, "第一列一定是考生（沒有標題列）")
      ->excludes(header);
  command->add_flag(
      "--no-bom", options->no_bom,
      "UTF-8 輸出不加 BOM，行尾照輸入檔（預設：加 BOM、以 CRLF 結尾，Excel 可直接開啟）");
  command
      ->add_option("IN", options->input,
                   "輸入的 CSV 檔（- 為標準輸入）：UTF-8、UTF-16（有 BOM）或 Big5，以逗號或 Tab "
                   "分隔；第一欄姓名或座號，其後" +
                       SubjectCaptions("、") + "的原始成績")
      ->required();
  command->callback([options, &status] { status = RunBatch(*options); });
}

}  // namespace tesselin::cli
