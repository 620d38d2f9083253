#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace tesselin::cli {

// Makes every help text of `app` and of the commands added to it afterwards
// Traditional Chinese, CLI11's own words included: a formatter with Chinese
// labels ("用法", "選項", "（必填）", ...), the help flag's description and the
// names of the option and command groups. Call it before adding commands,
// which inherit these settings from `app`.
void UseChineseHelp(CLI::App& app);

// The remaining settings once every command is added: the help flag of each
// command in the group "選項" and an example under the help of `app` and of
// each command it knows ("範例：" and command lines that work on the
// bundled samples).
void FinishChineseHelp(CLI::App& app);

// The examples shown under the help of the command `name` ("" for the whole
// tool): one command line per line, each starting "tesselin-cli", without
// quotes or wildcards. Empty for a command it does not know.
std::string CommandExamples(const std::string& name);

// The commands of `app` as a choice, in the order they were added:
// "check、convert、table、batch、plot、make 或 list".
[[nodiscard]] std::string CommandChoiceText(const CLI::App& app);

// The Traditional Chinese text of a failed parse of the command line of
// `app`: what is wrong and with which option or argument (a missing command
// names the commands), without CLI11's English. Never empty.
[[nodiscard]] std::string ParseErrorText(const CLI::App& app, const CLI::ParseError& error);

}  // namespace tesselin::cli
