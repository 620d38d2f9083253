/*
 * Gives importing commands their shared options and one route from those options to loaded tables.
 * The folders to search are worked out from the data folder option, and the import then yields
 * either complete data or one printed message and nullopt. A command that writes a file first has
 * its output compared with the files to be read.
 */
#include "cli/commands/import_options.h"
#include "cli/commands/commands.h"
#include "cli/help/option_values.h"
#include "cli/io/data_folder.h"
#include "cli/io/output_target.h"
#include "cli/io/same_file.h"
#include "cli/text/diagnostics.h"
#include "cli/text/missing_file_hint.h"

namespace tesselin::cli {

// The parser writes into `options` later, while parsing, so the struct must outlive this call; the
// convert command keeps its own in a shared_ptr held by its callback.
void AddImportOptions(CLI::App& command, ImportOptions& options) {
  command.add_option("--group", options.group, "學群，資料檔名中的學群名稱（例如 商管群）")
      ->required();
  command.add_option("--last", options.last_year, "去年的學年度（例如 114）")->required();
  command.add_option("--this", options.this_year, "今年的學年度（例如 115）")->required();
  TakesFolder(command.add_option(
      "--data-dir", options.data_dir,
      "資料檔所在的資料夾（預設：依序找本程式所在的資料夾、使用者的資料夾、安裝的範例資料夾）"));
}

std::optional<ImportedData> ImportOrReport(const std::vector<std::filesystem::path>& folders,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year) {
  ImportedData data;
  // The years come before the group here, the reverse of this function's own parameters; all are
  // string views, so a swap would still compile.
  const ImportResult result = ImportTables(folders, last_year, this_year, group, data.tables);
  if (!result.ok) {
    // One message: with --json one object, its text the two lines.
    std::string message = std::string(kImportFailedMessage) + "：" +
                          ImportReasonText(folders, group, last_year, this_year, result.failure);
    // The hint lists what the folders hold: of no use when a folder cannot
    // be searched, or a file that is there cannot be read.
    const bool missing = result.failure.kind == ImportErrorKind::kCannotOpen;
    if (const std::string hint =
            missing ? MissingFileHint(folders, group, last_year, this_year) : std::string();
        !hint.empty()) {
      message += "\n" + hint;
    }
    PrintError(message);
    // Whatever the import had already put in `data.tables` is dropped with the local.
    return std::nullopt;
  }
  data.top_scores = result.top_scores;
  data.last_year_part = YearPart(last_year).value_or("");
  data.this_year_part = YearPart(this_year).value_or("");
  return data;
}

std::vector<std::string> ImportedFilePaths(const ImportOptions& options) {
  return DataFilePaths(SearchedFolders(options.data_dir), options.group, options.last_year,
                       options.this_year);
}

std::optional<ImportedData> ImportForOutput(const ImportOptions& options, std::string_view output,
                                            std::vector<std::string> inputs, int& status) {
  // This check runs before the import, so an output that is also an input gives kExitUsage even if
  // the import would fail too.
  for (std::string& path : ImportedFilePaths(options)) {
    inputs.push_back(std::move(path));
  }
  if (const std::optional<std::string> same = SameFileAsOutput(output, inputs)) {
    PrintError(SameFileText(output, *same));
    status = kExitUsage;
    return std::nullopt;
  }
  std::optional<ImportedData> data = ImportOrReport(options);
  if (!data) {
    status = kExitFailure;
  }
  // On success `status` is left as it was, for the caller to set.
  return data;
}

std::optional<ImportedData> ImportOrReport(const ImportOptions& options) {
  return ImportOrReport(SearchedFolders(options.data_dir), options.group, options.last_year,
                        options.this_year);
}

}  // namespace tesselin::cli
