#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/commands/commands.h"
#include "cli/help/completion.h"
#include "cli/help/help_format.h"
#include "cli/help/manual.h"
#include "cli/help/version.h"
#include "cli/io/output_target.h"
#include "cli/io/process.h"
#include "cli/io/standard_output.h"
#include "cli/text/diagnostics.h"
#include "runtime/version.h"

namespace {

using namespace tesselin::cli;

// The tool's commands in the order the help lists them, and its hidden
// options: the completion script and the manual page, made at build time from
// the options of the commands. Each of those prints its text as --version
// does.
void DefineTool(CLI::App& app, int& status) {
  UseChineseHelp(app);
  app.require_subcommand(1);
  // A file name such as "/data/x.txt" is a file name on every platform, never
  // a Windows-style option.
  app.allow_windows_style_options(false);
  app.set_version_flag(
      "--version", [] { return VersionText(); }, "顯示版本及使用的程式庫和授權後結束");
  AddCheckCommand(app, status);
  AddConvertCommand(app, status);
  AddTableCommand(app, status);
  AddBatchCommand(app, status);
  AddPlotCommand(app, status);
  AddMakeCommand(app, status);
  AddListCommand(app, status);
  app.add_option_function<std::string>("--generate-completion",
                                       [&app](const std::string& shell) {
                                         if (shell != "bash") {
                                           throw CLI::ValidationError("--generate-completion",
                                                                      "只能產生 bash 的自動完成");
                                         }
                                         throw CLI::CallForVersion(BashCompletion(app), 0);
                                       })
      ->group("");
  app.add_flag_callback(
         "--generate-man",
         [&app] { throw CLI::CallForVersion(ManPage(app, tesselin::ProgramVersion()), 0); })
      ->group("");
  FinishChineseHelp(app);
}

// The exit of a parse that did not run a command: --help, or a parse error
// said in Chinese (as JSON with --json; else with where to read the help of
// the command that was named).
int ParseFailureExit(const CLI::App& app, const CLI::ParseError& error, bool json) {
  if (error.get_exit_code() == 0) {
    // --help of the tool or of a command.
    return FinishStandardOutput(app.exit(error) == 0 ? kExitOk : kExitUsage);
  }
  std::string text = ParseErrorText(app, error);
  if (!json) {
    std::string help = "tesselin-cli";
    for (const CLI::App* command : app.get_subcommands()) {
      help += " " + command->get_name();
    }
    text += "\n執行 " + help + " --help 看說明";
  }
  PrintError(text);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  CLI::App app{"Tesselin 命令列工具：檢查資料檔、換算成績、全班整批換算", "tesselin-cli"};
  int status = kExitOk;
  DefineTool(app, status);
  std::vector<std::string> args = CommandLineArguments(argc, argv);
  // With --json anywhere on the command line, every failure is one JSON
  // object on standard output, parse errors included.
  const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
  SetJsonErrors(json);
  try {
    app.parse(args);
  } catch (const CLI::CallForVersion& e) {
    // The version, the manual page and the completion script: a write that
    // fails is reported as every command reports it.
    std::cout << e.what();
    return FinishStandardOutput(kExitOk);
  } catch (const CLI::ParseError& e) {
    return ParseFailureExit(app, e, json);
  } catch (const std::bad_alloc&) {
    // Caught, so that the command's temporary files are removed on the way.
    PrintError("記憶體不足，沒有完成");
    return kExitFailure;
  }
  return status;
}
