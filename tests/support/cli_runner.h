#pragma once

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tesselin::testing {

// Runs the built tesselin-cli (TESSELIN_CLI_BINARY, set by the test's build)
// with `args`, feeding `input` on its standard input.
inline ProcessResult RunCli(const std::vector<std::string>& args, const std::string& input = "") {
  return RunProcess(TESSELIN_CLI_BINARY, args, input);
}

}  // namespace tesselin::testing
