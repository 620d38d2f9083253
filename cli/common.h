#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// Writes one line to standard error.
void PrintError(std::string_view message);

// The tables of one group and two years, imported as the window imports them.
struct ImportedData {
  ScoreTables tables;
  TopScores top_scores{};
  std::string last_year_part;  // the year parts of the file names
  std::string this_year_part;
};

// Imports the two files of `group` for the two years from `folder`. On
// failure prints the import's one message to standard error and returns
// nullopt.
std::optional<ImportedData> ImportOrReport(const std::filesystem::path& folder,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year);

}  // namespace tesselin::cli
