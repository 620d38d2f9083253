#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// The manual page tesselin-cli(1) in man(7) markup, made from the
// descriptions, options and examples of `app` and its commands, with the
// data-file look-up and the exit statuses. `version` goes into its header.
[[nodiscard]] std::string ManPage(const CLI::App& app, const std::string& version);

}  // namespace tesselin::cli
