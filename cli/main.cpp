#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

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
  tesselin::cli::PrepareProcess();
  CLI::App app{"Tesselin 命令列工具：檢查資料檔、換算成績、全班整批換算", "tesselin-cli"};
  app.require_subcommand(1);
  // A file name such as "/data/x.txt" is a file name on every platform, never
  // a Windows-style option.
  app.allow_windows_style_options(false);
  int status = tesselin::cli::kExitOk;
  tesselin::cli::AddCheckCommand(app, status);
  tesselin::cli::AddConvertCommand(app, status);
  tesselin::cli::AddTableCommand(app, status);
  tesselin::cli::AddBatchCommand(app, status);
  tesselin::cli::AddPlotCommand(app, status);
  tesselin::cli::AddMakeCommand(app, status);
  tesselin::cli::AddListCommand(app, status);
  try {
#ifdef _WIN32
    // Every text the commands print is UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    (void)argc;
    (void)argv;
    std::vector<std::string> args = Utf8Arguments();
    app.parse(args);
#else
    app.parse(argc, argv);
#endif
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? tesselin::cli::kExitOk : tesselin::cli::kExitUsage;
  }
  return status;
}
