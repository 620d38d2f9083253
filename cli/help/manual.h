#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// The bash completion script of the tool, made from the options of `app`
// and of its commands: completes the command names, each command's options,
// folders after an option whose name ends in "-dir", file names after
// -o/--output and for a command's positional arguments, and nothing after
// any other option that takes a value. Options without a group (hidden
// ones) are left out.
std::string BashCompletion(const CLI::App& app);

// The manual page tesselin-cli(1) in man(7) markup, made from the
// descriptions, options and examples of `app` and its commands, with the
// data-file look-up and the exit statuses. `version` goes into its header.
std::string ManPage(const CLI::App& app, const std::string& version);

}  // namespace tesselin::cli
