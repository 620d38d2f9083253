#pragma once

#include <string>
#include <vector>

namespace tesselin::testing {

// What a finished child process left behind.
struct ProcessResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` (no shell involved), feeding `input` on its
// standard input, with the environment variables named in `unset` removed
// from its environment, and waits for it to end.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::vector<std::string>& unset = {});

}  // namespace tesselin::testing
