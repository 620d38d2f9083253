/*
 * Finds the first input that is the same file on disk as the output, by asking the filesystem
 * rather than comparing path text.
 */
#include <filesystem>
#include <system_error>

#include "cli/io/same_file.h"
#include "cli/io/standard_output.h"
#include "runtime/paths.h"

namespace tesselin::cli {

std::optional<std::string> SameFileAsOutput(std::string_view output,
                                            const std::vector<std::string>& inputs) {
  // Standard streams are not compared on Windows.
  if (IsStandardStreamName(output)) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    // An error, such as an output that does not exist yet, counts as no match.
    std::error_code error;
    if (!IsStandardStreamName(input) &&
        std::filesystem::equivalent(PathFromUtf8(input), PathFromUtf8(output), error)) {
      return input;
    }
  }
  return std::nullopt;
}

}  // namespace tesselin::cli
