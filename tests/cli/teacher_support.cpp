/*
 * Runs convert for the CLI tests and turns text and numbers into the forms they compare or feed
 * in. The paths come from macros that the build must define. ConvertJson and Utf8ToBig5 record a
 * failure and still return, so a caller that needs the result must check it.
 */
#include "tests/cli/teacher_support.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace tesselin::testing {

std::string CliBinary() {
  return TESSELIN_CLI_BINARY;
}
std::string SampleDir() {
  return TESSELIN_SAMPLE_DIR;
}
std::string FixturesDir() {
  return TESSELIN_FIXTURES;
}

// Empty lines inside the text are kept, and empty text gives no lines. `line_end` must not be
// empty, or the position would never move on.
std::vector<std::string> SplitLines(const std::string& text, std::string_view line_end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find(line_end, at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + line_end.size();
  }
  return lines;
}

// There is one piece more than there are commas: "5,," gives "5" and two empty pieces, and an
// empty line gives one.
std::vector<std::string> SplitCommas(const std::string& line) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = line.find(',', at);
    pieces.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) {
      return pieces;
    }
    at = comma + 1;
  }
}

// to_chars writes no terminating zero, so the string is built from the returned end.
std::string ExactText(double value) {
  char buffer[40];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

nlohmann::json ConvertJson(const std::vector<std::string>& group_args,
                           const std::vector<std::string>& scores) {
  std::string joined;
  for (const std::string& score : scores) {
    joined += (joined.empty() ? "" : ",") + score;
  }
  std::vector<std::string> args = {"convert"};
  args.insert(args.end(), group_args.begin(), group_args.end());
  args.push_back("--scores=" + joined);
  args.push_back("--json");
  const ProcessResult result = RunCli(args);
  EXPECT_EQ(result.exit_code, 0) << joined << ": " << result.err;
  if (result.exit_code != 0) {
    return nlohmann::json();
  }
  return nlohmann::json::parse(result.out);
}

std::string Utf8ToBig5(std::string_view utf8) {
  iconv_t converter = iconv_open("BIG5", "UTF-8");
  std::string input(utf8);
  // Big5 uses at most two bytes a character, so this is ample room.
  std::string out(input.size() * 2 + 16, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(converter, &in, &in_left, &next, &out_left);
  iconv_close(converter);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << "no Big5 form: " << utf8;
  // Cuts off the unused end: "國文" is 6 bytes, the buffer 28, and with 24 left over 4 remain.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace tesselin::testing
