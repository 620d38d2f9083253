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

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>

namespace {

std::string WideToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return std::string();
  }
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

// The arguments as UTF-8, last first, as CLI11 takes a vector. The narrow
// argv of Windows is in the system code page, which cannot hold every
// file name; the wide command line can.
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  for (int i = count - 1; i >= 1; --i) {
    args.push_back(WideToUtf8(wide[i]));
  }
  LocalFree(wide);
  return args;
}

}  // namespace
#endif

int main(int argc, char** argv) {
  using namespace tesselin::cli;
  PrepareProcess();
  CLI::App app{"Tesselin 命令列工具：檢查資料檔、換算成績、全班整批換算", "tesselin-cli"};
  UseChineseHelp(app);
  app.require_subcommand(1);
  // A file name such as "/data/x.txt" is a file name on every platform, never
  // a Windows-style option.
  app.allow_windows_style_options(false);
  app.set_version_flag(
      "--version", [] { return VersionText(); }, "顯示版本及使用的程式庫和授權後結束");
  int status = kExitOk;
  AddCheckCommand(app, status);
  AddConvertCommand(app, status);
  AddTableCommand(app, status);
  AddBatchCommand(app, status);
  AddPlotCommand(app, status);
  AddMakeCommand(app, status);
  AddListCommand(app, status);
  // Hidden: the completion script and the manual page, made at build time
  // from the options above. Each prints its text as --version does.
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

#ifdef _WIN32
  // Every text the commands print is UTF-8, with the same line ends as on
  // every other system: output redirected to a file or read by a program
  // holds the same bytes.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  (void)argc;
  (void)argv;
  std::vector<std::string> args = Utf8Arguments();
#else
  std::vector<std::string> args;
  for (int i = argc - 1; i >= 1; --i) {
    args.emplace_back(argv[i]);
  }
#endif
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
    if (e.get_exit_code() == 0) {
      // --help of the tool or of a command.
      return FinishStandardOutput(app.exit(e) == 0 ? kExitOk : kExitUsage);
    }
    std::string text = ParseErrorText(app, e);
    if (!json) {
      std::string help = "tesselin-cli";
      for (const CLI::App* command : app.get_subcommands()) {
        help += " " + command->get_name();
      }
      text += "\n執行 " + help + " --help 看說明";
    }
    PrintError(text);
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    // Caught, so that the command's temporary files are removed on the way.
    PrintError("記憶體不足，沒有完成");
    return kExitFailure;
  }
  return status;
}
