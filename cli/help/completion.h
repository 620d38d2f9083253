#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// The bash completion script of the tool, made from the options of `app`
// and of its commands: completes the command names, each command's options,
// folders after an option that takes a folder (TakesFolder), file names
// after one that takes a file (TakesFile) and for a command's positional
// arguments, and nothing after any other option that takes a value. Options
// without a group (hidden ones) are left out.
[[nodiscard]] std::string BashCompletion(const CLI::App& app);

}  // namespace tesselin::cli
