#pragma once

#include <array>
#include <map>
#include <string>

namespace tesselin::testing {

// Counts per score (0 to 100) and subject; scores not named count 0.
using Counts = std::map<int, std::array<double, 5>>;

// The text of a distribution file of 101 lines, score 100 first, five
// comma-separated counts per line.
inline std::string DistributionText(const Counts& counts) {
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
    text += '\n';
  }
  return text;
}

}  // namespace tesselin::testing
