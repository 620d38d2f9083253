// tesselin-cli make --group G --year Y [--data-dir DIR] [--force]
//                   [--cumulative | --per-score] TABLE...
//
// Builds the distribution file of one group and year from the per-score
// tables users have of the exam centre's published counts (each read once,
// from a file, standard input or a pipe), and writes it whole or not at all:
// without --force never over a file that is there, even one that appears
// while the tables are read, and never over one of its own tables.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/help/option_values.h"
#include "cli/io/data_folder.h"
#include "cli/io/output_target.h"
#include "cli/io/same_file.h"
#include "cli/io/standard_output.h"
#include "cli/io/table_file.h"
#include "cli/text/diagnostics.h"
#include "cli/text/file_report.h"
#include "core/published_table.h"
#include "core/published_table/data_file_from_tables.h"
#include "core/score_tables.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/output_file.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

struct MakeOptions {
  std::string group;
  std::string year;
  std::string data_dir;
  bool force = false;
  bool cumulative = false;
  bool per_score = false;
  std::vector<std::string> tables;
};

// The flags that declare what the count columns that do not say hold, and
// how a refusal whose remedy is to declare them names them.
constexpr const char* kCumulativeFlag = "--cumulative";
constexpr const char* kPerScoreFlag = "--per-score";

std::string RefusalText(const DataFileFromTables& built) {
  if (built.remedy != TableRemedy::kDeclareCountKind) {
    return built.problem;
  }
  return built.problem + "，或在命令列加上 " + kPerScoreFlag + " 或 " + kCumulativeFlag;
}

int Make(const MakeOptions& options) {
  const std::optional<std::string> name = DistributionFileName(options.year, options.group);
  if (!name) {
    PrintError(DataFileNameProblem(options.year, options.group).value_or(""));
    return kExitFailure;
  }
  const std::filesystem::path folder = WritableDataFolder(options.data_dir);
  const std::filesystem::path target = folder / PathFromUtf8(*name);
  const std::string target_text = DisplayText(PathToUtf8(target));
  const std::string exists_text = target_text + " 已經存在，沒有改動它；要換掉它請加上 --force";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    // A folder that cannot be looked at (a folder above it that cannot be
    // searched, a loop of links) is told with the system's reason.
    const bool missing = !error || error == std::errc::no_such_file_or_directory ||
                         error == std::errc::not_a_directory;
    PrintError(missing ? "資料夾 " + DisplayText(PathToUtf8(folder)) +
                             " 不存在或不是資料夾，沒有寫入資料檔"
                       : "無法讀取資料夾 " + DisplayText(PathToUtf8(folder)) + "（" +
                             error.message() + "），沒有寫入資料檔");
    return kExitFailure;
  }
  // A table that is the data file itself is never written over, not even
  // with --force.
  if (const std::optional<std::string> same =
          SameFileAsOutput(PathToUtf8(target), options.tables)) {
    PrintError(SameFileText(PathToUtf8(target), *same));
    return kExitUsage;
  }
  // Without --force, a file of that name is refused before the tables are
  // read (and again, in one step, when the file is written). Any other
  // failure to look is said with its cause: a name too long, a folder that
  // cannot be searched.
  if (!options.force) {
    const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
    if (status.type() != std::filesystem::file_type::not_found) {
      PrintError(error ? "無法寫入 " + target_text + "：" + error.message() : exists_text);
      return kExitFailure;
    }
  }

  std::vector<PublishedTable> tables;
  for (const std::string& argument : options.tables) {
    TableFile file = ReadTableFile(argument);
    if (!file.table) {
      PrintError(file.error);
      return kExitFailure;
    }
    tables.push_back(std::move(*file.table));
  }
  const CountKind declared = options.cumulative  ? CountKind::kCumulative
                             : options.per_score ? CountKind::kPerScore
                                                 : CountKind::kUnknown;
  const DataFileFromTables built = BuildDataFile(tables, declared);
  if (!built.ok) {
    PrintError(!built.problem.empty()
                   ? RefusalText(built)
                   : "內部錯誤：做出的資料檔讀回來和表格不同，沒有寫入 " + target_text);
    return kExitFailure;
  }
  const std::string& text = built.text;

  OutputFile out;
  if (!out.Open(target) || !out.Write(text) ||
      !(options.force ? out.Commit() : out.CommitWithoutReplacing())) {
    PrintError(out.TargetExists() ? exists_text : "無法寫入 " + target_text + "：" + out.Error());
    return kExitFailure;
  }
  std::cout << target_text << "：已寫入\n" << SubjectLines(built.tables);
  return FinishStandardOutput(kExitOk);
}

}  // namespace

void AddMakeCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<MakeOptions>();
  CLI::App* command = app.add_subcommand(
      "make",
      "從成績人數表做出資料檔：一個表格（分數欄和五科各一欄），或五個表格（每科一個，分數和"
      "人數），CSV 或以 Tab 分隔，UTF-8、UTF-16 或 Big5，分數可以是任何順序");
  command->add_option("--group", options->group, "學群，資料檔名中的學群名稱（例如 商管群）")
      ->required();
  command->add_option("--year", options->year, "學年度（例如 114）")->required();
  TakesFolder(command->add_option(
      "--data-dir", options->data_dir,
      "寫入資料檔的資料夾（預設：本程式所在的資料夾，不能寫入時是使用者的資料夾）"));
  command->add_flag("--force", options->force, "資料檔已經存在時換掉它");
  CLI::Option* cumulative = command->add_flag(kCumulativeFlag, options->cumulative,
                                              "標題沒有說明的人數欄是累計人數（該分數以上的人數）");
  CLI::Option* per_score =
      command->add_flag(kPerScoreFlag, options->per_score, "標題沒有說明的人數欄是各分數的人數");
  cumulative->excludes(per_score);
  command->add_option("TABLE", options->tables, "成績人數表的檔案（- 為標準輸入）")->required();
  command->callback([options, &status] { status = Make(*options); });
}

}  // namespace tesselin::cli
