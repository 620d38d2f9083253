// tesselin-cli list [--data-dir DIR] [--json]
//
// Lists the distribution files that lie in the data folder, by group and
// year, and whether each would import.

#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "cli/commands/commands.h"
#include "cli/help/option_values.h"
#include "cli/io/data_folder.h"
#include "cli/io/output_target.h"
#include "cli/io/standard_output.h"
#include "cli/text/diagnostics.h"
#include "cli/text/json_output.h"
#include "core/data_listing.h"
#include "core/distribution_file.h"
#include "core/score_tables.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {
namespace {

struct ListOptions {
  std::string data_dir;
  bool json = false;
};

int List(const ListOptions& options) {
  // The files of every folder the import looks in, in its order; a file
  // that an earlier folder also holds is the earlier one's, as the import
  // takes it. A folder that does not exist holds nothing.
  // A folder that cannot be read ends the walk, as it ends the import: the
  // files of the folders before it are listed, and then why.
  const FolderListing listing = ListDataFolders(SearchedFolders(options.data_dir));
  const std::vector<DataFile>* files = &listing.files;
  const std::string& folder_text = listing.folder_text;
  if (files->empty() && !options.json && listing.failure.empty()) {
    std::cout << "資料夾 " << folder_text << " 中沒有資料檔（檔名如 "
              << ExampleDistributionFileName()
              << "；tesselin-cli make 可以從成績人數表做出資料檔）\n";
  }
  for (const DataFile& file : *files) {
    const std::optional<std::string> problem = ImportProblem(file);
    if (options.json) {
      nlohmann::ordered_json out;
      out["group"] = file.group;
      out["year"] = file.year_part;
      out["file"] = PathToUtf8(file.path.filename());
      out["ok"] = !problem.has_value();
      if (problem) {
        out["error"] = *problem;
      }
      std::cout << JsonLine(out) << '\n';
    } else {
      std::cout << DataFileLine(file, problem) << '\n';
    }
  }
  if (!listing.failure.empty()) {
    std::cout.flush();
    PrintError(listing.failure);
    return FinishStandardOutput(kExitFailure);
  }
  return FinishStandardOutput(kExitOk);
}

}  // namespace

void AddListCommand(CLI::App& app, int& status) {
  auto options = std::make_shared<ListOptions>();
  CLI::App* command = app.add_subcommand(
      "list", "列出資料夾中的資料檔：每個學群有哪些學年度，以及每個檔案能不能匯入");
  TakesFolder(command->add_option(
      "--data-dir", options->data_dir,
      "資料檔所在的資料夾（預設：依序列出本程式所在的資料夾、使用者的資料夾、安裝的範例資料夾）"));
  command->add_flag("--json", options->json, "每個資料檔輸出一行 JSON");
  command->callback([options, &status] { status = List(*options); });
}

}  // namespace tesselin::cli
