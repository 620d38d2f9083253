#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// The commands of `app` that a user can name (every one with a name), in the
// order they were added.
[[nodiscard]] std::vector<const CLI::App*> Commands(const CLI::App& app);

// The options of `app` that its help shows: every one with a group.
[[nodiscard]] std::vector<const CLI::Option*> VisibleOptions(const CLI::App& app);

// Every name of a named option, short names first ("-o", "--output").
[[nodiscard]] std::vector<std::string> OptionNames(const CLI::Option& option);

// `words` with `separator` between each two; empty for no words.
[[nodiscard]] std::string Join(const std::vector<std::string>& words, std::string_view separator);

}  // namespace tesselin::cli
