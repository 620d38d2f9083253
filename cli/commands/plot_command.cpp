// tesselin-cli plot --group G --last Y1 --this Y2 --scores S1,..,S5 [--data-dir DIR]
//                   [--name NAME] [--format svg|png|pdf] -o FILE
//
// A picture of where a candidate stands: one panel per subject with the share
// of examinees at or above each score in both years, the candidate's score
// and the band of its last-year lower and upper bounds, as SVG, PNG or PDF.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands/commands.h"
#include "cli/commands/import_options.h"
#include "cli/commands/number_options.h"
#include "cli/io/output_target.h"
#include "cli/text/diagnostics.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

#ifdef TESSELIN_HAVE_DRAW
#include "draw/drawing.h"
#include "draw/plot_picture.h"
#endif

namespace tesselin::cli {
namespace {

// The longest --name, in characters: any name up to it fits the page's
// heading at a size that can be read.
constexpr std::size_t kLongestName = 100;

// The characters of `utf8`: its bytes that do not continue a sequence.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

struct PlotOptions : ImportOptions {
  std::string scores;
  std::string name;
  std::string format;
  std::string output;
};

int RunPlot(const PlotOptions& options) {
#ifdef TESSELIN_HAVE_DRAW
  int status = kExitOk;
  const std::optional<ImportedData> data = ImportForOutput(options, options.output, {}, status);
  if (!data) {
    return status;
  }
  const std::array<double, kSubjectCount> scores = ParseFiveNumbers(options.scores).value();
  const RankConversionOutcome outcome = ConvertRanks(data->tables, scores);
  if (outcome.out_of_range) {
    PrintError(RawScoreRangeMessage(outcome.out_of_range->subject));
    return kExitFailure;
  }

  // An explicit --format wins; otherwise the extension of -o tells; SVG when
  // neither does.
  std::optional<PictureFormat> format = PictureFormatNamed(options.format);
  if (!format) {
    format = PictureFormatOfFile(options.output);
  }
  PlotInput input;
  input.group = options.group;
  input.last_year_part = data->last_year_part;
  input.this_year_part = data->this_year_part;
  input.name = options.name;
  input.scores = scores;
  input.tables = &data->tables;
  input.result = *outcome.result;

  const PictureFormat picture = format.value_or(PictureFormat::kSvg);
  OutputTarget out;
  if (!out.Open(options.output)) {
    PrintError(out.FailureText());
    return kExitFailure;
  }
  if (picture != PictureFormat::kSvg && out.IsTerminal()) {
    PrintError(BinaryToTerminalText(picture == PictureFormat::kPng ? "PNG" : "PDF"));
    return kExitUsage;
  }
  std::optional<std::string> bytes;
  {
    const DrawingSession session;
    bytes = RenderPlot(input, picture);
  }
  if (!bytes) {
    PrintError("無法產生圖檔：" + DisplayText(options.output));
    return kExitFailure;
  }
  if (!WriteAndCommit(out, *bytes)) {
    return kExitFailure;
  }
  return kExitOk;
#else
  (void)options;
  PrintError("這個版本的 tesselin-cli 沒有繪圖功能");
  return kExitFailure;
#endif
}

}  // namespace

void AddPlotCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<PlotOptions>();
  CLI::App* command = app.add_subcommand(
      "plot",
      "畫圖：各科兩個年度該分數以上的人數比例，標出你的分數及去年相當分數（SVG、PNG 或 PDF 檔）");
  AddImportOptions(*command, *options);
  AddScoresOption(*command, options->scores);
  command
      ->add_option(
          "--name", options->name,
          "考生姓名，印在圖的標題下（可省略；最多 " + std::to_string(kLongestName) + " 個字）")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            if (CharacterCount(value) <= kLongestName) {
              return {};
            }
            return "姓名太長：最多 " + std::to_string(kLongestName) + " 個字，這裡有 " +
                   std::to_string(CharacterCount(value)) + " 個";
          },
          ""));
  command
      ->add_option("--format", options->format,
                   "圖檔格式：svg、png 或 pdf（預設：依輸出檔的副檔名，其他副檔名為 svg）")
      ->check(CLI::IsMember({"svg", "png", "pdf"}, CLI::ignore_case));
  command
      ->add_option("-o,--output", options->output,
                   "輸出的圖檔：.svg、.png 或 .pdf（- 為標準輸出）；寫完才取代原有的檔案")
      ->required();
  command->callback([options, &status] { status = RunPlot(*options); });
}

}  // namespace tesselin::cli
