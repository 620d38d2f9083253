#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "core/import.h"

namespace tesselin::cli {

// The options of every command that imports a group's two files: the group,
// last year, this year (as typed, UTF-8) and the data folder (empty: the
// program's own). A command's options struct derives from it.
struct ImportOptions {
  std::string group;
  std::string last_year;
  std::string this_year;
  std::string data_dir;
};

// Adds --group, --last and --this (required) and --data-dir to `command`,
// read into `options`.
void AddImportOptions(CLI::App& command, ImportOptions& options);

// The tables of one group and two years, imported as the window imports them.
struct ImportedData {
  ScoreTables tables;
  TopScores top_scores{};
  std::string last_year_part;  // the year parts of the file names
  std::string this_year_part;
};

// Imports the two files of `group` for the two years, each from the first of
// `folders` that holds it. On failure prints the import's message and the
// reason after it ("請輸入正確學群及年度：找不到 …") and returns nullopt.
[[nodiscard]] std::optional<ImportedData> ImportOrReport(
    const std::vector<std::filesystem::path>& folders, std::string_view group,
    std::string_view last_year, std::string_view this_year);

// The same for the group and years of `options`, from SearchedFolders of its data
// folder.
[[nodiscard]] std::optional<ImportedData> ImportOrReport(const ImportOptions& options);

// DataFilePaths of the group and years of `options` in SearchedFolders of its
// data folder: the files an import of them reads.
[[nodiscard]] std::vector<std::string> ImportedFilePaths(const ImportOptions& options);

// ImportOrReport(options) for a command that writes `output` (a path in
// UTF-8; empty or "-" for standard output), after refusing an output that
// is one of the files the command reads: `inputs`, then the two files of the
// import. On failure prints why and sets `status` to kExitUsage for a refused
// output, kExitFailure for a failed import.
[[nodiscard]] std::optional<ImportedData> ImportForOutput(const ImportOptions& options,
                                                          std::string_view output,
                                                          std::vector<std::string> inputs,
                                                          int& status);

}  // namespace tesselin::cli
