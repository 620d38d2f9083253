// tesselin-cli plot --group G --last Y1 --this Y2 --scores S1,..,S5 [--data-dir DIR]
//                   -o FILE.svg
//
// A picture of where a candidate stands: one panel per subject with the share
// of examinees at or above each score in both years, the candidate's score
// and its last-year lower and upper bounds marked.

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/failure_texts.h"
#include "cli/import_options.h"
#include "cli/number_options.h"
#include "cli/output.h"
#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

// scores keeps the option's raw text, which RunPlot parses; the fields of ImportOptions select the
// data to import.
struct PlotOptions : ImportOptions {
  std::string scores;
  std::string output;
};

// Faces that have the Traditional Chinese glyphs on Linux, macOS and Windows.
constexpr std::string_view kFontFamily =
    "'AR PL UMing TW', 'Noto Sans CJK TC', 'Microsoft JhengHei', PMingLiU, sans-serif";
// DrawPanel and DrawLegend share these colours, so the key matches the curves. The last-year
// colour also marks the bounds.
constexpr std::string_view kThisYearColour = "#c0392b";
constexpr std::string_view kLastYearColour = "#2471a3";
constexpr std::string_view kCandidateColour = "#222222";

// The page: two columns of panels, three rows; the sixth place holds the
// legend and the summary.
constexpr double kPanelWidth = 470;
constexpr double kPanelHeight = 300;
constexpr double kTitleHeight = 70;
constexpr double kPageWidth = 2 * kPanelWidth;
// 70 + 3 * 300 = 970 units high, by 940 wide.
constexpr double kPageHeight = kTitleHeight + 3 * kPanelHeight;
// The plot area inside a panel.
constexpr double kPlotLeft = 60;
constexpr double kPlotTop = 60;
constexpr double kPlotWidth = 380;
// The plot ends 250 units down a 300-unit panel. The remaining 50 hold the tick labels and the
// axis caption, which DrawPanel sets 17 and 32 units below the axis.
constexpr double kPlotHeight = 190;

// A number for SVG coordinates: at most two decimals, '.' whatever the locale.
std::string Coordinate(double value) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
  std::string text(buffer, end);
  // Two fixed decimals guarantee a point, so the loop stops there and never eats zeros of the
  // whole part: 470.00 becomes "470." and then "470", while 12.50 becomes "12.5".
  while (text.back() == '0') {
    text.pop_back();
  }
  if (text.back() == '.') {
    text.pop_back();
  }
  // A tiny negative value such as -0.001 is printed as "-0.00" and trimmed to "-0".
  return text == "-0" ? "0" : text;
}

// A share as a percentage with one decimal ("12.5%").
std::string Percent(double share) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, share * 100, std::chars_format::fixed, 1).ptr;
  return std::string(buffer, end) + "%";
}

// Text for XML character data and attribute values.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // Bytes of multi-byte UTF-8 characters never equal the ASCII characters above, so Chinese
      // text passes through whole.
      default:
        out.push_back(c);
    }
  }
  return out;
}

// The share of a year's examinees at or above score `index`, or nullopt when
// the year has no examinee in the subject.
std::optional<double> Share(const CumulativeTable& table, int index) {
  // Entry 0 counts everyone at or above score 0, so it is the year's total in the subject.
  const double total = table[0];
  if (!(total > 0)) {
    return std::nullopt;
  }
  // An index outside the table's range is read at the nearest end, so the table needs an entry at
  // kTopPossibleScore + 1.
  return table[static_cast<std::size_t>(std::clamp(index, 0, kTopPossibleScore + 1))] / total;
}

// Collects SVG elements in body_ in the order they are added, which is also the painting order:
// later elements cover earlier ones. Text() escapes only its text; colours, dashes and whatever is
// given to Add() go in verbatim, so callers must pass valid markup there.
class Svg {
 public:
  void Add(const std::string& element) {
    body_ += element;
    body_ += '\n';
  }
  void Text(double x, double y, std::string_view text, double size,
            std::string_view anchor = "start", std::string_view colour = "#222",
            std::string_view weight = "normal") {
    Add("<text x=\"" + Coordinate(x) + "\" y=\"" + Coordinate(y) + "\" font-size=\"" +
        Coordinate(size) + "\" text-anchor=\"" + std::string(anchor) + "\" fill=\"" +
        std::string(colour) + "\" font-weight=\"" + std::string(weight) + "\">" + Escaped(text) +
        "</text>");
  }
  void Line(double x1, double y1, double x2, double y2, std::string_view colour, double width,
            std::string_view dash = "") {
    std::string element = "<line x1=\"" + Coordinate(x1) + "\" y1=\"" + Coordinate(y1) +
                          "\" x2=\"" + Coordinate(x2) + "\" y2=\"" + Coordinate(y2) +
                          "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
                          Coordinate(width) + "\"";
    if (!dash.empty()) {
      element += " stroke-dasharray=\"" + std::string(dash) + "\"";
    }
    Add(element + "/>");
  }
  // Wraps the collected elements in the page. The white rectangle comes before body_, or it would
  // cover the drawing. The view box equals the page size, so one unit is one pixel at the nominal
  // size.
  std::string Document() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           Coordinate(kPageWidth) + "\" height=\"" + Coordinate(kPageHeight) + "\" viewBox=\"0 0 " +
           Coordinate(kPageWidth) + " " + Coordinate(kPageHeight) + "\" font-family=\"" +
           std::string(kFontFamily) + "\">\n" +
           "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n" + body_ + "</svg>\n";
  }

 private:
  std::string body_;
};

// What DrawPanel needs for one subject. The two tables are borrowed, not owned: both pointers must
// be set and must outlive the drawing, since DrawPanel dereferences them without a test.
struct Panel {
  Subject subject = Subject::Chinese;
  double score = 0;
  ScoreBounds bounds;
  const CumulativeTable* last = nullptr;
  const CumulativeTable* now = nullptr;
};

// A bound as a caption: its number, or 找不到 when none was found.
std::string BoundText(const std::optional<int>& bound) {
  return bound ? WholeToText(*bound) : "找不到";
}

// Draws one subject with its top left corner at (left, top). The order sets what lies on top: grid
// first, then the band and lines of the bounds, the two curves, and last the candidate's line and
// dot.
void DrawPanel(Svg& svg, double left, double top, const Panel& panel) {
  const double x0 = left + kPlotLeft;
  const double y0 = top + kPlotTop;
  const auto x_of = [&](double score) { return x0 + kPlotWidth * score / kTopPossibleScore; };
  // SVG's y grows downwards, so the share is turned over: share 1 lies at y0, share 0.25 at y0 +
  // 190 * 0.75 = y0 + 142.5, and share 0 on the axis.
  const auto y_of = [&](double share) { return y0 + kPlotHeight * (1 - share); };

  svg.Text(left + 20, top + 28, SubjectCaption(panel.subject), 18, "start", "#222", "bold");
  std::string caption = "今年 " + DoubleToText(panel.score) + " 分，";
  // One bound is enough for the range caption; BoundText then fills in the missing side.
  if (!panel.bounds.lower && !panel.bounds.upper) {
    caption += "去年找不到相當分數";
  } else {
    caption +=
        "約為去年 " + BoundText(panel.bounds.lower) + " ~ " + BoundText(panel.bounds.upper) + " 分";
  }
  svg.Text(left + 70, top + 28, caption, 14);

  // Axes, grid and ticks.
  for (int step = 0; step <= 4; ++step) {
    const double share = step / 4.0;
    // Step 0 is the horizontal axis itself and is drawn darker than the grid lines at 25, 50, 75
    // and 100%.
    svg.Line(x0, y_of(share), x0 + kPlotWidth, y_of(share), step == 0 ? "#555" : "#e0e0e0", 1);
    svg.Text(x0 - 6, y_of(share) + 4, WholeToText(step * 25) + "%", 11, "end", "#555");
  }
  for (int score = 0; score <= kTopPossibleScore; score += 20) {
    svg.Line(x_of(score), y0 + kPlotHeight, x_of(score), y0 + kPlotHeight + 4, "#555", 1);
    svg.Text(x_of(score), y0 + kPlotHeight + 17, WholeToText(score), 11, "middle", "#555");
  }
  svg.Line(x0, y0, x0, y0 + kPlotHeight, "#555", 1);
  svg.Text(x0 + kPlotWidth, y0 + kPlotHeight + 32, "分數", 11, "end", "#555");
  svg.Text(x0, y0 - 8, "該分數以上的人數比例", 11, "start", "#555");

  // The last-year bounds: a band between them and a dashed line at each.
  const auto on_axis = [](const std::optional<int>& bound) {
    // A bound outside the axis is still named in the caption but is not drawn, as it would fall
    // outside the plot area.
    return bound && *bound >= 0 && *bound <= kTopPossibleScore;
  };
  if (on_axis(panel.bounds.lower) && on_axis(panel.bounds.upper)) {
    // Taking the smaller bound as the left edge keeps the width from going negative, whichever
    // order the bounds come in.
    const double a = x_of(std::min(*panel.bounds.lower, *panel.bounds.upper));
    const double b = x_of(std::max(*panel.bounds.lower, *panel.bounds.upper));
    svg.Add("<rect x=\"" + Coordinate(a) + "\" y=\"" + Coordinate(y0) + "\" width=\"" +
            Coordinate(std::max(b - a, 1.5)) + "\" height=\"" + Coordinate(kPlotHeight) +
            "\" fill=\"" + std::string(kLastYearColour) + "\" fill-opacity=\"0.15\"/>");
  }
  for (const std::optional<int>& bound : {panel.bounds.lower, panel.bounds.upper}) {
    // Each bound is tested by itself, so one that is on the axis gets its dashed line even when
    // the other is missing and there is no band.
    if (on_axis(bound)) {
      svg.Line(x_of(*bound), y0, x_of(*bound), y0 + kPlotHeight, kLastYearColour, 1.2, "4 3");
    }
  }

  // Both years' curves.
  for (const auto& [table, colour] :
       {std::pair{panel.last, kLastYearColour}, std::pair{panel.now, kThisYearColour}}) {
    std::string points;
    for (int score = 0; score <= kTopPossibleScore; ++score) {
      const std::optional<double> share = Share(*table, score);
      // Share() gives nullopt only for an empty year, whatever the score, so this break happens at
      // score 0 or not at all. Empty points therefore mean a year without examinees, never a curve
      // cut short.
      if (!share) {
        break;
      }
      points += Coordinate(x_of(score)) + "," + Coordinate(y_of(*share)) + " ";
    }
    if (points.empty()) {
      svg.Text(x0 + kPlotWidth / 2, y0 + kPlotHeight / 2, "無資料", 13, "middle",
               std::string(colour));
      // The other year's curve is still drawn.
      continue;
    }
    // Drops the space left after the last point.
    points.pop_back();
    svg.Add("<polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + std::string(colour) +
            "\" stroke-width=\"2\"/>");
  }

  // The candidate's score on this year's curve.
  const double clamped = std::clamp(panel.score, 0.0, static_cast<double>(kTopPossibleScore));
  svg.Line(x_of(clamped), y0, x_of(clamped), y0 + kPlotHeight, kCandidateColour, 1.5);
  // The dot and its label are left out when this year has no examinees in the subject; the
  // vertical line stays. The index comes from the unclamped score, and Share() limits it to the
  // table.
  if (const std::optional<double> share = Share(*panel.now, TableIndex(panel.score))) {
    svg.Add("<circle cx=\"" + Coordinate(x_of(clamped)) + "\" cy=\"" + Coordinate(y_of(*share)) +
            "\" r=\"4.5\" fill=\"" + std::string(kThisYearColour) + "\"/>");
    // The label turns towards the roomier side of the line so that it stays inside the plot: a
    // score of 59 has it on the right, a score of 60 on the left.
    const bool right_side = clamped < 60;
    svg.Text(x_of(clamped) + (right_side ? 8 : -8), y0 + 16, "今年前 " + Percent(*share), 12,
             right_side ? "start" : "end", kThisYearColour);
  }
}

// Fills the sixth place of the page with the key and the result texts. The widths and dashes given
// to entry() repeat those in DrawPanel, so a change to a line's style there must be made here too.
void DrawLegend(Svg& svg, double left, double top, const PlotOptions& options,
                const ImportedData& data, const RankConversionResult& result) {
  double y = top + 50;
  const auto entry = [&](std::string_view colour, std::string_view dash, double width,
                         const std::string& caption) {
    // y is the baseline of the text; 5 units higher puts the sample line about level with the
    // middle of the caption.
    svg.Line(left + 30, y - 5, left + 75, y - 5, colour, width, dash);
    svg.Text(left + 85, y, caption, 14);
    // Each entry moves the shared y down by 28, so four entries take it from top + 50 to top +
    // 162, and the last text lands at top + 226, inside the 300-unit place.
    y += 28;
  };
  svg.Text(left + 30, top + 20, "圖例", 16, "start", "#222", "bold");
  entry(kThisYearColour, "", 2, "今年（" + data.this_year_part + " 學年度）該分數以上的人數比例");
  entry(kLastYearColour, "", 2, "去年（" + data.last_year_part + " 學年度）該分數以上的人數比例");
  entry(kCandidateColour, "", 1.5, "你的分數（圓點：今年該分數以上的比例）");
  entry(kLastYearColour, "4 3", 1.2, "去年相當分數的下限與上限（色帶之間）");
  y += 12;
  svg.Text(left + 30, y, result.weighted_total_text, 15);
  y += 26;
  svg.Text(left + 30, y, result.summary_text, 15);
  y += 26;
  svg.Text(left + 30, y, "學群：" + options.group, 13, "start", "#555");
}

// Checks, imports, converts, draws in memory and only then opens the output, so a failure before
// that point leaves an existing file untouched. An output that is also a data file is a usage
// error, refused before the import; other failures give kExitFailure.
int RunPlot(const PlotOptions& options) {
  if (const std::optional<std::string> same =
          SameFileAsOutput(options.output, DataFilePaths(options))) {
    PrintError(SameFileText(options.output, *same));
    return kExitUsage;
  }
  const std::optional<ImportedData> data = ImportOrReport(options);
  if (!data) {
    return kExitFailure;
  }
  const std::array<double, kSubjectCount> scores = ParseFiveNumbers(options.scores).value();
  const RankConversionOutcome outcome = RankConversion(data->tables, scores);
  if (outcome.out_of_range) {
    PrintError(RawScoreRangeMessage(outcome.out_of_range->subject));
    return kExitFailure;
  }
  // Relies on result being set whenever out_of_range is not.
  const RankConversionResult& result = *outcome.result;

  Svg svg;
  svg.Text(kPageWidth / 2, 32,
           options.group + "：今年（" + data->this_year_part + " 學年度）成績在去年（" +
               data->last_year_part + " 學年度）的位置",
           22, "middle", "#222", "bold");
  svg.Text(kPageWidth / 2, 56, "曲線：各分數以上的人數占該年考生的比例；同名次即同比例", 13,
           "middle", "#555");
  for (const Subject subject : kSubjects) {
    // The same index picks the score, the bounds and the place on the page, so the scores must be
    // in the order of Index(subject). Index 3, for example, goes to column 1, row 1: left 470, top
    // 70 + 300 = 370.
    const std::size_t k = Index(subject);
    Panel panel;
    panel.subject = subject;
    panel.score = scores[k];
    panel.bounds = result.bounds[k];
    // Points into data, which lives until RunPlot returns.
    panel.last = &data->tables.Table(ExamYear::LastYear, subject);
    panel.now = &data->tables.Table(ExamYear::ThisYear, subject);
    const double left = static_cast<double>(k % 2) * kPanelWidth;
    const double top = kTitleHeight + static_cast<double>(k / 2) * kPanelHeight;
    DrawPanel(svg, left, top, panel);
  }
  // This is the place index 5 would have: left 470, top 70 + 600 = 670.
  DrawLegend(svg, kPanelWidth, kTitleHeight + 2 * kPanelHeight, options, *data, result);

  OutputTarget out;
  // Stops at the first step that fails, and FailureText() then describes that step.
  if (!out.Open(options.output) || !out.Write(svg.Document()) || !out.Commit()) {
    // The text is empty when the reader of a pipe has gone: nothing is printed, but the status is
    // still a failure.
    if (const std::string failure = out.FailureText(); !failure.empty()) {
      PrintError(failure);
    }
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// Registers the command; RunPlot runs only when parsing selects it. status is held by reference,
// so it must outlive the parse.
void AddPlotCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<PlotOptions>();
  CLI::App* command = app.add_subcommand(
      "plot", "畫圖：各科兩個年度該分數以上的人數比例，標出你的分數及去年相當分數（SVG 檔）");
  AddImportOptions(*command, *options);
  AddScoresOption(*command, options->scores);
  command
      ->add_option("-o,--output", options->output,
                   "輸出的 SVG 檔（- 為標準輸出）；寫完才取代原有的檔案")
      ->required();
  // The callback's copy of the shared pointer keeps the options alive after this function returns,
  // while the parser still has to write into them.
  command->callback([options, &status] { status = RunPlot(*options); });
}

}  // namespace tesselin::cli
