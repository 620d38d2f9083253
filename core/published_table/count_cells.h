#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin::published_table {

// The grammar of a table's score cells and count cells. Every cell is read
// as the characters it shows (TypedNumberText: full-width digits, "．" "＋"
// "－" and blanks of any kind around it), as a person may have typed it.

// Counts are exact in a double up to 2^53.
inline constexpr std::uint64_t kMaxTotal = 9007199254740992ULL;

// ScoreOf of a cell that is no score.
inline constexpr int kNoScore = -1;

// A score cell: a whole number from 0 to 100 in plain digits, "分" after it
// allowed. kNoScore for anything else.
[[nodiscard]] int ScoreOf(std::string_view cell);

// "1,234,567" as "1234567": digit groups of three after a first group of one
// to three digits. Any other text is returned unchanged.
[[nodiscard]] std::string WithoutGroupSeparators(std::string_view text);

// A cell read as a number the way count cells are read (for telling a table
// of numbers from a header line).
[[nodiscard]] bool IsNumberCell(std::string_view cell);

// Reads a count cell: plain digits, digit groups of three separated by commas
// allowed, ".0" after them allowed, below 2^53 (up to 9007199254740991) so
// that the value is exact. `what` names the count in the problem ("57 分的國文
// 人數"). Returns the value, or the problem.
struct CountRead {
  double value = 0;                    // the count, when `problem` is not set
  std::optional<std::string> problem;  // why the cell is no count
};
[[nodiscard]] CountRead ReadCount(std::string_view cell, const std::string& what);

}  // namespace tesselin::published_table
