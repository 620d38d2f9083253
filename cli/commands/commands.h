#pragma once

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file that would not import, a score out of range, ...
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// Each command registers its subcommand on `app` and, when it was chosen,
// leaves its exit status in `status` from its callback.
void AddCheckCommand(CLI::App& app, int& status);
void AddConvertCommand(CLI::App& app, int& status);
void AddTableCommand(CLI::App& app, int& status);
void AddBatchCommand(CLI::App& app, int& status);
void AddPlotCommand(CLI::App& app, int& status);
void AddMakeCommand(CLI::App& app, int& status);
void AddListCommand(CLI::App& app, int& status);

}  // namespace tesselin::cli
