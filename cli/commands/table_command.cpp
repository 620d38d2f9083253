// tesselin-cli table --group G --last Y1 --this Y2 [--data-dir DIR]
//                    [--csv | --json | --pdf] [-o FILE[.txt|.csv|.json|.pdf]]
//
// The whole equivalence table of one group and two years: for every whole
// score of this year from 100 down to 0 and every subject, the last-year
// bounds the window shows for it and its grade point against this year's top
// score.

#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands/commands.h"
#include "cli/commands/import_options.h"
#include "cli/commands/output_option.h"
#include "cli/help/option_values.h"
#include "cli/io/output_format.h"
#include "cli/io/output_target.h"
#include "cli/text/diagnostics.h"
#include "cli/text/json_output.h"
#include "core/equivalence_table.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

#include "draw/drawing.h"
#include "draw/printed_table.h"

namespace tesselin::cli {
namespace {

struct TableOptions : ImportOptions {
  // Stays empty when -o is not given; the option's help promises standard output for that case and
  // for "-".
  std::string output;
  bool csv = false;
  bool json = false;
  bool pdf = false;
};

constexpr std::array kTableWrites = {FileFormat::kText, FileFormat::kCsv, FileFormat::kJson,
                                     FileFormat::kPdf};

// The form of the table: the one --csv, --json or --pdf asks for, else the
// one -o's extension names, else the plain text.
FormatChoice FormatOf(const TableOptions& options) {
  FormatRequest request{.command = "table",
                        .output = options.output,
                        .writes = kTableWrites,
                        .default_format = FileFormat::kText,
                        .asked = std::nullopt,
                        .asked_option = {}};
  // The chosen flag is passed on twice, as a format and as it is spelled on the command line. A
  // request that ChooseFormat refuses comes back with `problem` set, which RunTable prints before
  // it exits with the usage code.
  if (options.csv) {
    request.asked = FileFormat::kCsv;
    request.asked_option = "--csv";
  } else if (options.json) {
    request.asked = FileFormat::kJson;
    request.asked_option = "--json";
  } else if (options.pdf) {
    request.asked = FileFormat::kPdf;
    request.asked_option = "--pdf";
  }
  return ChooseFormat(request);
}

// `text` right-aligned in `width` columns (ASCII text only).
std::string Right(const std::string& text, std::size_t width) {
  // The size is compared first because width - text.size() is unsigned and would wrap for a longer
  // text, which is returned whole instead. In 4 columns "85" gets two spaces in front.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Used by the plain and PDF forms; the JSON form writes null for a missing grade point.
std::string GradePointText(const std::optional<int>& grade_point) {
  return grade_point ? WholeToText(*grade_point) : "-";
}

// Two header lines, then one line of 84 columns per score; the table breaks
// into two pages (a form feed, then the header again) after score 50, so that
// it prints on two A4 pages.
std::string PlainText(const std::string& title, const EquivalenceRows& rows) {
  // The four spaces stand over the score column. Each caption is then padded so that two
  // double-width characters take 2 + 4 + 10 = 16 columns, the width of one subject's three numbers
  // below.
  std::string header = "    ";
  for (const Subject subject : kSubjects) {
    header += "  " + std::string(SubjectCaption(subject)) + "          ";
  }
  // The last caption's padding would otherwise leave trailing blanks on the line.
  while (!header.empty() && header.back() == ' ') {
    header.pop_back();
  }
  header += "\n";
  header += kEquivalenceScoreCaption;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    header += "  下限 上限 級分";
  }
  header += "\n";
  const std::string heading = title + "\n" + kEquivalenceNote + "\n\n";
  std::string out = heading + header;
  for (const EquivalenceRow& row : rows) {
    // The break goes in before the row for 49, so with rows from 100 down to 0 the first page
    // holds 51 scores and the second 50.
    if (row.score == 49) {
      out += "\f" + heading + header;
    }
    out += Right(WholeToText(row.score), 4);
    // Each subject adds 2 + 4 + 1 + 4 + 1 + 4 = 16 columns, so with the score's 4 a line has 4 + 5
    // * 16 = 84. A change of width here must also be made in both header lines.
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      out += "  " + Right(WholeToText(row.lower[k]), 4) + " " +
             Right(WholeToText(row.upper[k]), 4) + " " +
             Right(GradePointText(row.grade_point[k]), 4);
    }
    out += "\n";
  }
  return out;
}

std::string JsonText(const TableOptions& options, const ImportedData& data,
                     const EquivalenceRows& rows) {
  nlohmann::ordered_json json_rows = nlohmann::ordered_json::array();
  for (const EquivalenceRow& row : rows) {
    nlohmann::ordered_json grade_points = nlohmann::ordered_json::array();
    for (const std::optional<int>& grade_point : row.grade_point) {
      // A default-constructed JSON value is null, so the array keeps one entry per subject even
      // where there is no grade point.
      grade_points.push_back(grade_point ? nlohmann::ordered_json(*grade_point)
                                         : nlohmann::ordered_json());
    }
    // nlohmann reads this list as an object because each inner pair starts with a string;
    // ordered_json then keeps the keys in the order written.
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
  return JsonLine(out) + '\n';
}

// The table on A4 pages, with the title and note of the plain form, drawn
// by the drawing module.
std::optional<std::string> PdfBytes(const DrawingFunctions& drawing, const std::string& title,
                                    const EquivalenceRows& rows) {
  PrintedTable printed;
  printed.title = title;
  printed.notes = {std::string(kEquivalenceNote)};
  printed.first_caption = kEquivalenceScoreCaption;
  for (const Subject subject : kSubjects) {
    printed.group_captions.emplace_back(SubjectCaption(subject));
  }
  printed.column_captions.assign(kEquivalenceColumnCaptions.begin(),
                                 kEquivalenceColumnCaptions.end());
  for (const EquivalenceRow& row : rows) {
    // The cells must follow the order of the captions: the score, then lower, upper and grade
    // point for each subject, 1 + 5 * 3 = 16 cells in a row.
    std::vector<std::string> cells = {WholeToText(row.score)};
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      cells.push_back(WholeToText(row.lower[k]));
      cells.push_back(WholeToText(row.upper[k]));
      cells.push_back(GradePointText(row.grade_point[k]));
    }
    printed.rows.push_back(std::move(cells));
  }
  return drawing.render_table_pdf(printed);
}

// Settles the format first, so a bad request ends before any data file is read. The finished text
// or PDF is held in memory and handed to WriteAndCommit in one piece, so a failed rendering
// returns before anything is written.
int RunTable(const TableOptions& options) {
  const FormatChoice format = FormatOf(options);
  if (!format.problem.empty()) {
    PrintError(format.problem);
    return kExitUsage;
  }
  int status = kExitOk;
  const std::optional<ImportedData> data = ImportForOutput(options, options.output, {}, status);
  // When there is no data, the exit code to return has come back through `status`.
  if (!data) {
    return status;
  }
  const EquivalenceTable table(data->tables, data->top_scores);
  // All four forms are written from these same rows, so they cannot differ in their numbers.
  const EquivalenceRows rows = EquivalenceRowsOf(table);
  const std::string title =
      EquivalenceTitle(options.group, data->last_year_part, data->this_year_part);
  OutputTarget out;
  if (!out.Open(options.output)) {
    PrintError(out.FailureText());
    return kExitFailure;
  }
  const bool printed = format.format == FileFormat::kPdf;
  // Only the PDF form is refused on a terminal, since the others are text. The target has to be
  // open before this can be asked.
  if (printed && out.IsTerminal()) {
    PrintError(BinaryToTerminalText("PDF"));
    return kExitUsage;
  }
  std::string bytes;
  if (format.format == FileFormat::kJson) {
    bytes = JsonText(options, *data, rows);
  } else if (format.format == FileFormat::kCsv) {
    bytes = EquivalenceCsv(rows);
  } else if (printed) {
    // The drawing module is loaded only in this branch, so the text, CSV and JSON forms work
    // without it.
    const LoadedModule<DrawingFunctions> loaded = LoadDrawing();
    const DrawingFunctions* drawing = loaded.functions;
    if (drawing == nullptr) {
      PrintError(loaded.failure);
      return kExitFailure;
    }
    std::optional<std::string> pdf = PdfBytes(*drawing, title, rows);
    if (!pdf) {
      PrintError("無法產生 PDF 檔：" + DisplayText(options.output));
      return kExitFailure;
    }
    bytes = std::move(*pdf);
  } else {
    bytes = PlainText(title, rows);
  }
  if (!WriteAndCommit(out, bytes)) {
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

void AddTableCommand(CLI::App& app, int& status) {
  // CLI11 writes into these fields during parsing, after this function has returned. The
  // callback's copy of the pointer keeps them alive until then; `status` is held by reference, so
  // the caller's variable must live as long.
  auto options = std::make_shared<TableOptions>();
  CLI::App* command = app.add_subcommand(
      "table", "分數對照表：今年每個整數分數相當於去年的分數下限、上限，及今年的級分");
  AddImportOptions(*command, *options);
  CLI::Option* csv =
      command->add_flag("--csv", options->csv, "以 CSV 輸出（UTF-8 含 BOM，Excel 可直接開啟）");
  CLI::Option* json = command->add_flag("--json", options->json, "以一個 JSON 物件輸出");
  CLI::Option* pdf =
      command->add_flag("--pdf", options->pdf,
                        "以 A4 的 PDF 檔輸出，每頁都有標題及表頭（需要 -o；-o 為 .pdf 檔時亦同）");
  // CLI11 applies an exclusion in both directions, so these three calls cover every pair of flags.
  // At most one flag can be set, and the order of the tests in FormatOf does not matter.
  csv->excludes(json);
  pdf->excludes(csv);
  pdf->excludes(json);
  CLI::Option* output =
      TakesFile(
          command->add_option(
              "-o,--output", options->output,
              "輸出檔，依副檔名寫成 CSV、JSON 或 PDF（預設或 -：標準輸出）；寫完才取代原有的檔案"))
          ->check(OutputNameValidator());
  // Parsing fails when --pdf comes without -o. "-o -" still satisfies this, which is why RunTable
  // also tests for a terminal.
  pdf->needs(output);
  command->callback([options, &status] { status = RunTable(*options); });
}

}  // namespace tesselin::cli
