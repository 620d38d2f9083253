// tesselin-cli table --group G --last Y1 --this Y2 [--data-dir DIR] [--csv | --json]
//
// The whole equivalence table of one group and two years: for every whole
// score of this year from 100 down to 0 and every subject, the last-year
// bounds the window shows for it and its grade point against this year's top
// score.

#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/encoding.h"
#include "cli/import_options.h"
#include "cli/output.h"
#include "core/equivalence_table.h"
#include "core/subjects.h"
#include "runtime/numbers.h"

namespace tesselin::cli {
namespace {

struct TableOptions : ImportOptions {
  bool csv = false;
  bool json = false;
};

// One whole score of this year.
struct TableRow {
  int score = 0;
  std::array<int, kSubjectCount> lower{};  // 0 where not found, as the cells show
  std::array<int, kSubjectCount> upper{};
  std::array<std::optional<int>, kSubjectCount> grade_point{};  // nullopt: no band
};

std::array<TableRow, kTopPossibleScore + 1> RowsOf(const EquivalenceTable& table) {
  std::array<TableRow, kTopPossibleScore + 1> rows;
  for (int score = kTopPossibleScore; score >= 0; --score) {
    TableRow& row = rows[static_cast<std::size_t>(kTopPossibleScore - score)];
    row.score = score;
    for (const Subject subject : kSubjects) {
      const std::size_t k = Index(subject);
      const ScoreBounds bounds = table.Bounds(subject, score);
      row.lower[k] = bounds.lower.value_or(0);
      row.upper[k] = bounds.upper.value_or(0);
      row.grade_point[k] = table.ThisYearGradePoint(subject, score);
    }
  }
  return rows;
}

// `text` right-aligned in `width` columns (ASCII text only).
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string GradePointText(const std::optional<int>& grade_point) {
  return grade_point ? WholeToText(*grade_point) : "-";
}

// Two header lines, then one line of 84 columns per score; the table breaks
// into two pages (a form feed, then the header again) after score 50, so that
// it prints on two A4 pages.
void PrintPlain(const TableOptions& options, const ImportedData& data,
                const std::array<TableRow, kTopPossibleScore + 1>& rows) {
  std::string title = options.group + "　分數對照表：今年 " + data.this_year_part +
                      " 學年度 → 去年 " + data.last_year_part + " 學年度\n";
  title += "下限、上限：去年同名次的分數（找不到時為 0）；級分：今年的級分（無級距時為 -）\n\n";
  std::string header = "    ";
  for (const Subject subject : kSubjects) {
    header += "  " + std::string(SubjectCaption(subject)) + "          ";
  }
  while (!header.empty() && header.back() == ' ') {
    header.pop_back();
  }
  header += "\n分數";
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    header += "  下限 上限 級分";
  }
  header += "\n";
  std::string out = title + header;
  for (const TableRow& row : rows) {
    if (row.score == 49) {
      out += "\f" + title + header;
    }
    out += Right(WholeToText(row.score), 4);
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      out += "  " + Right(WholeToText(row.lower[k]), 4) + " " +
             Right(WholeToText(row.upper[k]), 4) + " " +
             Right(GradePointText(row.grade_point[k]), 4);
    }
    out += "\n";
  }
  std::cout << out;
}

// UTF-8 with a byte-order mark and CRLF line ends, as Excel reads CSV.
void PrintCsv(const std::array<TableRow, kTopPossibleScore + 1>& rows) {
  std::string out(kUtf8Bom);
  out += "分數";
  for (const Subject subject : kSubjects) {
    const std::string caption(SubjectCaption(subject));
    out += "," + caption + "下限," + caption + "上限," + caption + "級分";
  }
  out += "\r\n";
  for (const TableRow& row : rows) {
    out += WholeToText(row.score);
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      out += ',';
      out += WholeToText(row.lower[k]);
      out += ',';
      out += WholeToText(row.upper[k]);
      out += ',';
      if (row.grade_point[k]) {
        out += WholeToText(*row.grade_point[k]);
      }
    }
    out += "\r\n";
  }
  std::cout << out;
}

void PrintJson(const TableOptions& options, const ImportedData& data,
               const std::array<TableRow, kTopPossibleScore + 1>& rows) {
  nlohmann::ordered_json json_rows = nlohmann::ordered_json::array();
  for (const TableRow& row : rows) {
    nlohmann::ordered_json grade_points = nlohmann::ordered_json::array();
    for (const std::optional<int>& grade_point : row.grade_point) {
      grade_points.push_back(grade_point ? nlohmann::ordered_json(*grade_point)
                                         : nlohmann::ordered_json());
    }
    json_rows.push_back({{"score", row.score},
                         {"lower", row.lower},
                         {"upper", row.upper},
                         {"gradePoint", grade_points}});
  }
  nlohmann::ordered_json out;
  out["group"] = options.group;
  out["lastYear"] = data.last_year_part;
  out["thisYear"] = data.this_year_part;
  out["rows"] = json_rows;
  std::cout << out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

int RunTable(const TableOptions& options) {
  const std::optional<ImportedData> data = ImportOrReport(options);
  if (!data) {
    return kExitFailure;
  }
  const EquivalenceTable table(data->tables, TopScoreValues(data->top_scores, ExamYear::LastYear),
                               TopScoreValues(data->top_scores, ExamYear::ThisYear));
  const std::array<TableRow, kTopPossibleScore + 1> rows = RowsOf(table);
  if (options.json) {
    PrintJson(options, *data, rows);
  } else if (options.csv) {
    PrintCsv(rows);
  } else {
    PrintPlain(options, *data, rows);
  }
  return FinishStandardOutput(kExitOk);
}

}  // namespace

void AddTableCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<TableOptions>();
  CLI::App* command = app.add_subcommand(
      "table", "分數對照表：今年每個整數分數相當於去年的分數下限、上限，及今年的級分");
  AddImportOptions(*command, *options);
  CLI::Option* csv =
      command->add_flag("--csv", options->csv, "以 CSV 輸出（UTF-8 含 BOM，Excel 可直接開啟）");
  CLI::Option* json = command->add_flag("--json", options->json, "以一個 JSON 物件輸出");
  csv->excludes(json);
  command->callback([options, &status] { status = RunTable(*options); });
}

}  // namespace tesselin::cli
