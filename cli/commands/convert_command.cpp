// tesselin-cli convert --group G --last Y1 --this Y2 --scores S1,..,S5
//                      [--data-dir DIR] [--top-last T1,..,T5] [--top-this T1,..,T5] [--json]
//
// Does what the main window does after 匯入資料, 開始換算 and the second
// 開始換算, in that order, and prints every text the window would show.

#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands/commands.h"
#include "cli/commands/import_options.h"
#include "cli/commands/number_options.h"
#include "cli/io/output_target.h"
#include "cli/io/standard_output.h"
#include "cli/text/diagnostics.h"
#include "cli/text/json_output.h"
#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/numbers.h"

namespace tesselin::cli {
namespace {

using FiveTexts = std::array<std::string, kSubjectCount>;

struct ConvertOptions : ImportOptions {
  std::string scores;
  std::string top_last;
  std::string top_this;
  bool json = false;
};

// The texts of the ten top-score boxes after the import: each imported top
// score as plain digits, the empty text where a table has none; a row given
// on the command line stands for what the user typed over it.
std::array<FiveTexts, kYearCount> TopScoreBoxes(const TopScores& imported,
                                                const std::string& top_last,
                                                const std::string& top_this) {
  std::array<FiveTexts, kYearCount> boxes;
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    const std::string& typed = year == ExamYear::LastYear ? top_last : top_this;
    if (!typed.empty()) {
      boxes[Index(year)] = FiveNumberTexts(typed).value();  // checked by the parser
      continue;
    }
    for (const Subject subject : kSubjects) {
      const std::optional<int> top = imported[Index(year)][Index(subject)];
      boxes[Index(year)][Index(subject)] = top ? WholeToText(*top) : std::string();
    }
  }
  return boxes;
}

// Five whole numbers as a JSON array.
template <typename Number>
nlohmann::ordered_json Numbers(const std::array<Number, kSubjectCount>& numbers) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Number number : numbers) {
    out.push_back(number);
  }
  return out;
}

// A top-score box as the grade-point conversion reads it; null for an empty box.
nlohmann::ordered_json BoxNumbers(const FiveTexts& boxes) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const std::string& box : boxes) {
    out.push_back(box.empty() ? nlohmann::ordered_json(nullptr)
                              : JsonNumber(TypedLeadingNumber(box)));
  }
  return out;
}

void PrintJson(const ConvertOptions& options, const ImportedData& data,
               const std::array<FiveTexts, kYearCount>& boxes, const FiveTexts& score_texts,
               const RankConversionResult& rank, const RankCells& cells,
               const GradePointResult& point_numbers, const GradePointCells& points) {
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  // The bounds as their cells show them, 0 where not found.
  std::array<int, kSubjectCount> lower{};
  std::array<int, kSubjectCount> upper{};
  nlohmann::ordered_json lower_found = nlohmann::ordered_json::array();
  nlohmann::ordered_json upper_found = nlohmann::ordered_json::array();
  nlohmann::ordered_json this_year_points = nlohmann::ordered_json::array();
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    scores.push_back(JsonNumber(TypedLeadingNumber(score_texts[k])));
    lower[k] = rank.bounds[k].lower.value_or(0);
    upper[k] = rank.bounds[k].upper.value_or(0);
    lower_found.push_back(rank.bounds[k].lower.has_value());
    upper_found.push_back(rank.bounds[k].upper.has_value());
    const std::optional<int> point = point_numbers.this_year[k];
    this_year_points.push_back(point ? nlohmann::ordered_json(*point)
                                     : nlohmann::ordered_json(nullptr));
  }
  nlohmann::ordered_json out;
  out["group"] = options.group;
  out["lastYear"] = data.last_year_part;
  out["thisYear"] = data.this_year_part;
  out["scores"] = scores;
  out["topScores"] = {{"last", BoxNumbers(boxes[Index(ExamYear::LastYear)])},
                      {"this", BoxNumbers(boxes[Index(ExamYear::ThisYear)])}};
  out["lower"] = Numbers(lower);
  out["upper"] = Numbers(upper);
  out["lowerFound"] = lower_found;
  out["upperFound"] = upper_found;
  out["lowerTotal"] = rank.lower_total;
  out["upperTotal"] = rank.upper_total;
  out["weightedLowerTotal"] = rank.weighted_lower_total;
  out["weightedUpperTotal"] = rank.weighted_upper_total;
  out["weightedTotal"] = JsonNumber(rank.weighted_total);
  out["weightedTotalText"] = cells.weighted_total_text;
  out["summary"] = cells.summary_text;
  out["gradePoints"] = {{"lower", Numbers(point_numbers.lower_grade_points)},
                        {"upper", Numbers(point_numbers.upper_grade_points)},
                        {"lowerTotal", point_numbers.lower_grade_point_total},
                        {"upperTotal", point_numbers.upper_grade_point_total},
                        {"thisYear", this_year_points},
                        {"thisYearTotal", point_numbers.this_year_total},
                        {"summary", points.summary_text}};
  std::cout << JsonLine(out) << '\n';
}

// One line per text of the window, "frame row column：text", in the order of
// the window's frames: the top-score boxes, the weighted-total line, the two
// rows of bounds, the summary line, the two rows of grade points and the
// grade-point summary line.
void PrintPlain(const std::array<FiveTexts, kYearCount>& boxes, const RankCells& cells,
                const GradePointCells& points) {
  const auto row = [](std::string_view prefix, const FiveTexts& texts) {
    for (const Subject subject : kSubjects) {
      std::cout << prefix << ' ' << SubjectCaption(subject) << "：" << texts[Index(subject)]
                << '\n';
    }
  };
  row("年度各科最高分 去年", boxes[Index(ExamYear::LastYear)]);
  row("年度各科最高分 今年", boxes[Index(ExamYear::ThisYear)]);
  std::cout << cells.weighted_total_text << '\n';
  row("成績換算結果 下限", cells.lower);
  std::cout << "成績換算結果 下限 總分：" << cells.lower_total << '\n';
  std::cout << "成績換算結果 下限 加權：" << cells.weighted_lower_total << '\n';
  row("成績換算結果 上限", cells.upper);
  std::cout << "成績換算結果 上限 總分：" << cells.upper_total << '\n';
  std::cout << "成績換算結果 上限 加權：" << cells.weighted_upper_total << '\n';
  std::cout << cells.summary_text << '\n';
  row("級分換算結果 下限", points.lower);
  std::cout << "級分換算結果 下限 總級分：" << points.lower_total << '\n';
  row("級分換算結果 上限", points.upper);
  std::cout << "級分換算結果 上限 總級分：" << points.upper_total << '\n';
  std::cout << points.summary_text << '\n';
}

int RunConvert(const ConvertOptions& options) {
  // 匯入資料
  const std::optional<ImportedData> data = ImportOrReport(options);
  if (!data) {
    return kExitFailure;
  }
  const std::array<FiveTexts, kYearCount> boxes =
      TopScoreBoxes(data->top_scores, options.top_last, options.top_this);

  // 開始換算: the score boxes hold the texts exactly as given.
  const ScoreBoxes score_boxes =
      ReadScoreBoxes(FiveNumberTexts(options.scores).value());  // checked by the parser
  const FiveTexts& score_texts = score_boxes.texts;
  const RankConversionOutcome outcome = ConvertRanks(data->tables, score_boxes.scores);
  if (outcome.out_of_range) {
    PrintError(RawScoreRangeMessage(outcome.out_of_range->subject));
    return kExitFailure;
  }
  const RankConversionResult& rank = *outcome.result;
  const RankCells cells = RankCellsOf(rank);

  // The second 開始換算 reads the top-score boxes, the bound cells and the
  // score boxes.
  GradePointTexts texts;
  texts.last_year_tops = boxes[Index(ExamYear::LastYear)];
  texts.this_year_tops = boxes[Index(ExamYear::ThisYear)];
  texts.lower_bounds = cells.lower;
  texts.upper_bounds = cells.upper;
  texts.raw_scores = score_texts;
  const GradePointResult point_numbers = ConvertGradePoints(ReadGradePointTexts(texts));
  const GradePointCells points = GradePointCellsOf(point_numbers);

  if (options.json) {
    PrintJson(options, *data, boxes, score_texts, rank, cells, point_numbers, points);
  } else {
    PrintPlain(boxes, cells, points);
  }
  return FinishStandardOutput(kExitOk);
}

}  // namespace

void AddConvertCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* command = app.add_subcommand(
      "convert", "換算成績：匯入一個學群兩個年度的資料檔，換算五科成績的去年同名次分數與級分");
  AddImportOptions(*command, *options);
  AddScoresOption(*command, options->scores);
  command
      ->add_option("--top-last", options->top_last,
                   "改用這五個數字作為去年各科最高分（預設：匯入的最高分）")
      ->check(FiveNumbersValidator("去年最高分", "98,100,100,96,99"));
  command
      ->add_option("--top-this", options->top_this,
                   "改用這五個數字作為今年各科最高分（預設：匯入的最高分）")
      ->check(FiveNumbersValidator("今年最高分", "97,100,100,95,98"));
  command->add_flag("--json", options->json, "以一個 JSON 物件輸出全部結果");
  command->callback([options, &status] { status = RunConvert(*options); });
}

}  // namespace tesselin::cli
