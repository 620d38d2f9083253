#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/scratch_folder.h"

namespace tesselin::testing {

// The tesselin-cli binary under test and the folder of the sample files.
std::string CliBinary();
std::string SampleDir();
// The shared hand-made distribution files.
std::string FixturesDir();

// The lines of `text`, split at `line_end`; a last line end gives no empty
// last line.
std::vector<std::string> SplitLines(const std::string& text, std::string_view line_end = "\n");
// The comma-separated pieces of one line, unquoted CSV only.
std::vector<std::string> SplitCommas(const std::string& line);

// The text of a double that reads back as the same double.
std::string ExactText(double value);

// `tesselin-cli convert --json` for one group, two years and five score texts
// (joined by commas); fails the test when it does not exit 0.
nlohmann::json ConvertJson(const std::vector<std::string>& group_args,
                           const std::vector<std::string>& scores);

// UTF-8 text converted to Big5 with iconv.
std::string Utf8ToBig5(std::string_view utf8);

}  // namespace tesselin::testing
