#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "runtime/paths.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixtures.h"
#include "tests/support/scratch_folder.h"

namespace tesselin::cli {

using testing::RunCli;

using testing::FixtureFile;
using testing::FixturesDir;

// Each line of `text` parsed as one JSON value; a line that is not JSON fails
// the test.
inline std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> values;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    values.push_back(nlohmann::json::parse(line));
  }
  return values;
}

// The keys of a JSON object, sorted.
inline std::vector<std::string> Keys(const nlohmann::json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    keys.push_back(it.key());
  }
  return keys;
}

using testing::ReadBytes;
using testing::TestFolder;
using testing::WriteBytes;

}  // namespace tesselin::cli
