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
#include <vector>

#include "cli/commands/commands.h"
#include "cli/commands/import_options.h"
#include "cli/commands/number_options.h"
#include "cli/commands/output_option.h"
#include "cli/help/option_values.h"
#include "cli/io/output_format.h"
#include "cli/io/output_target.h"
#include "cli/text/diagnostics.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

#include "draw/drawing.h"
#include "draw/plot_picture.h"

namespace tesselin::cli {
namespace {

// The longest --name, in characters: any name up to it fits the page's
// heading at a size that can be read.
constexpr std::size_t kMaxNameCharacters = 100;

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

constexpr std::array kEveryFormat = {PictureFormat::kSvg, PictureFormat::kPng, PictureFormat::kPdf};

std::string UpperName(PictureFormat format) {
  return std::string(PictureFormatTitle(format));
}

std::string LowerName(PictureFormat format) {
  std::string name = UpperName(format);
  for (char& c : name) {
    c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

std::string ExtensionName(PictureFormat format) {
  return "." + LowerName(format);
}

// The format of a picture when neither --format nor the extension of -o
// names one.
constexpr PictureFormat kDefaultFormat = PictureFormat::kSvg;

FileFormat FileFormatOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kSvg:
      return FileFormat::kSvg;
    case PictureFormat::kPng:
      return FileFormat::kPng;
    case PictureFormat::kPdf:
      return FileFormat::kPdf;
  }
  return FileFormat::kSvg;
}

// The format of the picture: the one --format names, else the one the
// extension of -o names; SVG when neither does. An extension of a format that plot does not write,
// or one that contradicts --format, is refused (`problem`).
struct PlotFormat {
  PictureFormat format = PictureFormat::kSvg;
  std::string problem;
};
PlotFormat FormatOf(const PlotOptions& options) {
  constexpr std::array kPlotWrites = {FileFormat::kSvg, FileFormat::kPng, FileFormat::kPdf};
  const std::optional<PictureFormat> named = PictureFormatNamed(options.format);
  const std::string option = "--format " + options.format;
  const FormatChoice choice =
      ChooseFormat({.command = "plot",
                    .output = options.output,
                    .writes = kPlotWrites,
                    .default_format = FileFormatOf(kDefaultFormat),
                    .asked = named ? std::optional(FileFormatOf(*named)) : std::nullopt,
                    .asked_option = option});
  PlotFormat out;
  out.problem = choice.problem;
  for (const PictureFormat format : kEveryFormat) {
    if (FileFormatOf(format) == choice.format) {
      out.format = format;
    }
  }
  return out;
}

// The formats as "svg、png 或 pdf", each named by `name`.
std::string FormatList(std::string (*name)(PictureFormat)) {
  const auto& formats = kEveryFormat;
  std::string out;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) {
      out += i + 1 == formats.size() ? " 或 " : "、";
    }
    out += name(formats[i]);
  }
  return out;
}

int RunPlot(const PlotOptions& options) {
  const PlotFormat chosen = FormatOf(options);
  if (!chosen.problem.empty()) {
    PrintError(chosen.problem);
    return kExitUsage;
  }
  const PictureFormat format = chosen.format;
  const LoadedModule<DrawingFunctions> loaded = LoadDrawing();
  const DrawingFunctions* drawing = loaded.functions;
  if (drawing == nullptr) {
    PrintError(loaded.failure);
    return kExitFailure;
  }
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

  PlotInput input;
  input.group = options.group;
  input.last_year_part = data->last_year_part;
  input.this_year_part = data->this_year_part;
  input.name = options.name;
  input.scores = scores;
  input.tables = &data->tables;
  input.result = *outcome.result;

  OutputTarget out;
  if (!out.Open(options.output)) {
    PrintError(out.FailureText());
    return kExitFailure;
  }
  if (format != PictureFormat::kSvg && out.IsTerminal()) {
    PrintError(BinaryToTerminalText(PictureFormatTitle(format)));
    return kExitUsage;
  }
  const std::optional<std::string> bytes = drawing->render_plot(input, format);
  if (!bytes) {
    PrintError("無法產生圖檔：" + DisplayText(options.output));
    return kExitFailure;
  }
  if (!WriteAndCommit(out, *bytes)) {
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

void AddPlotCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<PlotOptions>();
  CLI::App* command = app.add_subcommand(
      "plot", "畫圖：各科兩個年度該分數以上的人數比例，標出你的分數及去年相當分數（" +
                  FormatList(UpperName) + " 檔）");
  AddImportOptions(*command, *options);
  AddScoresOption(*command, options->scores);
  command
      ->add_option("--name", options->name,
                   "考生姓名，印在圖的標題下（可省略；最多 " + std::to_string(kMaxNameCharacters) +
                       " 個字）")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            if (CharacterCount(value) <= kMaxNameCharacters) {
              return {};
            }
            return "姓名太長：最多 " + std::to_string(kMaxNameCharacters) + " 個字，這裡有 " +
                   std::to_string(CharacterCount(value)) + " 個";
          },
          ""));
  command
      ->add_option("--format", options->format,
                   "圖檔格式：" + FormatList(LowerName) +
                       "（預設：依輸出檔的副檔名，其他副檔名為 " + LowerName(kDefaultFormat) + "）")
      ->check(CLI::IsMember({"svg", "png", "pdf"}, CLI::ignore_case));
  TakesFile(command->add_option("-o,--output", options->output,
                                "輸出的圖檔：" + FormatList(ExtensionName) +
                                    "（- 為標準輸出）；寫完才取代原有的檔案"))
      ->required()
      ->check(OutputNameValidator());
  command->callback([options, &status] { status = RunPlot(*options); });
}

}  // namespace tesselin::cli
