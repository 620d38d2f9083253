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
#include "tests/support/process.h"

namespace tesselin::cli {

// Runs the built tesselin-cli with `args`.
inline testing::ProcessResult RunCli(const std::vector<std::string>& args) {
  return testing::RunProcess(TESSELIN_CLI_BINARY, args);
}

// The path of a file of tests/fixtures.
inline std::string Fixture(const std::string& name) {
  return std::string(TESSELIN_FIXTURES) + "/" + name;
}

inline std::string FixturesDir() {
  return TESSELIN_FIXTURES;
}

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

// A folder of its own for the files one test writes, emptied first.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("tesselin_cli_tests_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  return PathToUtf8(path);
}

}  // namespace tesselin::cli
