// What an option takes, as the help, the manual page and the bash completion
// say it: made in-process from options of a made-up tool, so that the names
// of the options cannot tell it.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include "cli/help/completion.h"
#include "cli/help/help_format.h"
#include "cli/help/manual.h"
#include "cli/help/option_values.h"

namespace tesselin::cli {
namespace {

// The completion offers folders, files or nothing after an option by what
// the option was marked to take: an option named like a folder or an output
// but marked neither way takes a plain value.
TEST(OptionValues, CompletionFollowsWhatTheOptionTakesNotItsName) {
  CLI::App app{"", "tool"};
  CLI::App* command = app.add_subcommand("run", "");
  std::string where, into, output, cache;
  TakesFolder(command->add_option("--where", where, ""));
  TakesFile(command->add_option("-i,--into", into, ""));
  command->add_option("--output", output, "");
  command->add_option("--cache-dir", cache, "");
  const std::string script = BashCompletion(app);
  EXPECT_NE(script.find("      folders=\" --where \"\n"), std::string::npos) << script;
  EXPECT_NE(script.find("      files=\" -i --into \"\n"), std::string::npos) << script;
  EXPECT_NE(script.find("      values=\" --output --cache-dir \"\n"), std::string::npos) << script;
}

struct ValueCase {
  const char* name;
  const char* type_name;  // as the option is given it
  const char* shown;      // what the help and the manual page show
};

class ValueNames : public testing::TestWithParam<ValueCase> {};

// The help and the manual page word an option's value the same way.
TEST_P(ValueNames, HelpAndManualPageShowTheSameWord) {
  CLI::App app{"", "tool"};
  UseChineseHelp(app);
  CLI::App* command = app.add_subcommand("run", "");
  std::string value;
  CLI::Option* option = command->add_option("--value", value, "說明")->required();
  option->type_name(GetParam().type_name);
  FinishChineseHelp(app);
  EXPECT_EQ(ValueName(*option), GetParam().shown);
  const std::string shown = GetParam().shown;
  EXPECT_NE(command->help().find("--value " + shown + std::string(kRequiredMark)),
            std::string::npos)
      << command->help();
  EXPECT_NE(ManPage(app, "1").find("\\fB\\-\\-value\\fR \\fI" + shown + "\\fR\n說明（必填）\n"),
            std::string::npos)
      << ManPage(app, "1");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueNames,
    testing::Values(ValueCase{"text", "TEXT", "文字"}, ValueCase{"folder", "FOLDER", "文字"},
                    ValueCase{"file", "FILE", "文字"}, ValueCase{"integer", "INT", "整數"},
                    ValueCase{"unsigned", "UINT", "整數"}, ValueCase{"number", "FLOAT", "數字"},
                    ValueCase{"checked", "TEXT:N1,N2", "N1,N2"},
                    ValueCase{"other", "SCORES", "SCORES"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tesselin::cli
