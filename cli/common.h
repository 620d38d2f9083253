#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin::cli {

// The folder the distribution files are looked up in: `data_dir` when it is
// given (UTF-8), otherwise the folder of the executable, as the window does.
// Falls back to the current directory only when the system cannot tell the
// executable's folder.
std::filesystem::path DataFolder(const std::string& data_dir);

// Five strict numbers separated by commas ("87,92,100,5,70"; blanks around
// each are allowed). Returns nullopt for anything else.
std::optional<std::array<double, kSubjectCount>> ParseFiveNumbers(std::string_view text);

// The five comma-separated pieces of `text`, each unchanged, when there are
// exactly five and each is a strict number ("87, 92,100,5,70" gives " 92" as
// its second piece). Returns nullopt for anything else. For commands that pass
// the texts on as a user would have typed them into five boxes.
std::optional<std::array<std::string, kSubjectCount>> FiveNumberTexts(std::string_view text);

// A CLI11 check for an option that takes five numbers as FiveNumberTexts
// reads them; its message names `what` ("成績", "去年最高分") and shows
// `example` ("87,92,100,5,70").
CLI::Validator FiveNumbersValidator(const std::string& what, const std::string& example);

// Adds the options of every command that imports a group's two files:
// --group, --last and --this (required) and --data-dir.
void AddImportOptions(CLI::App& command, std::string& group, std::string& last_year,
                      std::string& this_year, std::string& data_dir);

// Writes one line to standard error.
void PrintError(std::string_view message);

// The tables of one group and two years, imported as the window imports them.
struct ImportedData {
  ScoreTables tables;
  TopScores top_scores{};
  std::string last_year_part;  // the year parts of the file names
  std::string this_year_part;
};

// The paths (UTF-8) of the two distribution files of `group` for the two
// years in `folder`; a year or group that names no file gives no path.
std::vector<std::string> DataFilePaths(const std::filesystem::path& folder, std::string_view group,
                                       std::string_view last_year, std::string_view this_year);

// Why an import failed, in Traditional Chinese, for the text after the
// import's message: "找不到 115學年度原始成績(範例群).txt（資料夾 …）", or the file's
// name and where it goes wrong, as `check` says it.
std::string ImportReasonText(const std::filesystem::path& folder, std::string_view group,
                             std::string_view last_year, std::string_view this_year,
                             const ImportFailure& failure);

// Imports the two files of `group` for the two years from `folder`. On
// failure prints the import's message and the reason after it
// ("請輸入正確學群及年度：找不到 …") to standard error and returns nullopt.
std::optional<ImportedData> ImportOrReport(const std::filesystem::path& folder,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year);

// Where and why one distribution file would not import, in Traditional
// Chinese: the field's number, its line, the score and subject its record
// holds, and the offending text, or that the file ends after N fields.
// `failure` comes from reading a single file from its start
// (ReadDistributionFile), so field numbers count from that file's start.
std::string ImportFailureText(const ImportFailure& failure);

// A number for JSON output: a whole value of magnitude up to 2^53 as a JSON
// integer (429, not 429.0), any other finite value as a JSON float, and null
// for NaN and infinities.
nlohmann::ordered_json JsonNumber(double value);

// One JSON value as a single line of text. Text that is not valid UTF-8 (a
// file name or a field of a binary file) has its bad bytes replaced by U+FFFD
// instead of failing.
std::string JsonLine(const nlohmann::ordered_json& value);

// `text` made safe to print on a terminal: bytes that are not valid UTF-8 and
// control characters each become U+FFFD; everything else is kept.
std::string DisplayText(std::string_view text);

}  // namespace tesselin::cli
