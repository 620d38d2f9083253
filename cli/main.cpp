#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Tesselin 命令列工具：檢查資料檔、換算成績、全班整批換算", "tesselin-cli"};
  app.require_subcommand(1);
  int status = tesselin::cli::kExitOk;
  tesselin::cli::AddCheckCommand(app, status);
  tesselin::cli::AddConvertCommand(app, status);
  tesselin::cli::AddTableCommand(app, status);
  tesselin::cli::AddBatchCommand(app, status);
  tesselin::cli::AddPlotCommand(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? tesselin::cli::kExitOk : tesselin::cli::kExitUsage;
  }
  return status;
}
