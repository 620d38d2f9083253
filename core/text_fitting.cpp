/*
 * Chooses a size for a text by stepping down half a unit at a time and asking the measurer for
 * widths at each step. FitLines tries one line first, through FittingSize; if that is still too
 * wide it starts again from the full size with broken lines.
 */
#include "core/text_fitting.h"

#include <utility>

namespace tesselin {
namespace {

constexpr double kLineSpacing = 1.25;

// BrokenLines at `size`, or none when a line is still wider than `width`.
std::vector<std::string> LinesThatFit(const TextMeasurer& measurer, std::string_view text,
                                      double width, double size, bool bold) {
  std::vector<std::string> lines = measurer.BrokenLines(text, width, size, bold);
  for (const std::string& line : lines) {
    if (measurer.Width(line, size, bold) > width) {
      // An empty result means "does not fit", which is why callers test for empty before using the
      // lines.
      return {};
    }
  }
  return lines;
}

FittedLines Fitted(double size, std::vector<std::string> lines) {
  return {.size = size, .line_height = size * kLineSpacing, .lines = std::move(lines)};
}

}  // namespace

double FittingSize(const TextMeasurer& measurer, std::string_view text, double width, double size,
                   bool bold, double smallest) {
  // The last size is returned unmeasured: from 10 with a smallest of 8.2 the steps are 9.5, 9, 8.5
  // and 8, and 8 comes back whether or not the text fits.
  while (size > smallest && measurer.Width(text, size, bold) > width) {
    size -= 0.5;
  }
  return size;
}

double FittedLines::Spread() const {
  return lines.empty() ? 0 : line_height * static_cast<double>(lines.size() - 1);
}

FittedLines FitLines(const TextMeasurer& measurer, std::string_view text, double width,
                     double height, double size, bool bold, double single_line_smallest) {
  const double single = FittingSize(measurer, text, width, size, bold, single_line_smallest);
  // Measured again because FittingSize also returns a size when nothing fitted.
  if (measurer.Width(text, single, bold) <= width) {
    return Fitted(single, {std::string(text)});
  }
  constexpr double kSmallest = 0.5;
  for (double points = size; points >= kSmallest; points -= 0.5) {
    std::vector<std::string> lines = LinesThatFit(measurer, text, width, points, bold);
    // Three lines at size 10 need 10 * 1.25 * 3 = 37.5 of height.
    if (!lines.empty() && points * kLineSpacing * static_cast<double>(lines.size()) <= height) {
      return Fitted(points, std::move(lines));
    }
  }
  // The height no longer counts here; the lines only have to fit the width.
  std::vector<std::string> lines = LinesThatFit(measurer, text, width, kSmallest, bold);
  if (lines.empty()) {
    lines = {std::string(text)};
  }
  return Fitted(kSmallest, std::move(lines));
}

}  // namespace tesselin
