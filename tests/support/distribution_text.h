#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace tesselin::testing {

// Counts per score (0 to 100) and subject; scores not named count 0.
using Counts = std::map<int, std::array<double, 5>>;

// The same counts in every subject.
inline Counts SameInEverySubject(const std::map<int, int>& counts) {
  Counts all;
  for (const auto& [score, count] : counts) {
    all[score].fill(count);
  }
  return all;
}

// The text of a distribution file of 101 lines, score 100 first, five
// comma-separated counts per line, each line ended by `line_end`.
inline std::string DistributionText(const Counts& counts, std::string_view line_end = "\n") {
  std::string text;
  for (int score = 100; score >= 0; --score) {
    const auto it = counts.find(score);
    for (int k = 0; k < 5; ++k) {
      if (k > 0) {
        text += ',';
      }
      const double count = it == counts.end() ? 0 : it->second[static_cast<std::size_t>(k)];
      std::string number = std::to_string(count);
      // Drop a zero fraction so the files look as people write them.
      while (number.find('.') != std::string::npos &&
             (number.back() == '0' || number.back() == '.')) {
        const bool was_point = number.back() == '.';
        number.pop_back();
        if (was_point) {
          break;
        }
      }
      text += number;
    }
    text += line_end;
  }
  return text;
}

}  // namespace tesselin::testing
