#pragma once

#include <string>
#include <string_view>
#include <vector>

// Fitting texts into room on a page, by measures that the one who paints the
// page gives: the core lays pictures out, and only the painter knows its
// faces.

namespace tesselin {

// How a painter's faces measure text. Sizes and widths are in page units
// (points on a printed page); texts are UTF-8 as the picture holds them.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The width of `text` at `size`, in bold or not.
  [[nodiscard]] virtual double Width(std::string_view text, double size, bool bold) const = 0;
  // `text` broken into lines no wider than `width` at `size` where Unicode's
  // line breaking allows (between words, and inside a word too long for a
  // line), each line without the blanks at its ends. A piece that cannot be
  // broken may be left wider than `width`.
  [[nodiscard]] virtual std::vector<std::string> BrokenLines(std::string_view text, double width,
                                                             double size, bool bold) const = 0;
};

// The largest size, from `size` down to `smallest` in steps of half a unit,
// at which `text` fits in `width`; `smallest` when none down to it does (or
// the first size below it that the steps reach).
[[nodiscard]] double FittingSize(const TextMeasurer& measurer, std::string_view text, double width,
                                 double size, bool bold, double smallest);

// A text laid out in lines at one size.
struct FittedLines {
  double size = 0;         // the size of every line
  double line_height = 0;  // from one baseline to the next: 1.25 times the size
  std::vector<std::string> lines;
  // From the first baseline to the last.
  [[nodiscard]] double Spread() const;
};

// `text` laid out to fit in `width`, whatever its length: on one line at
// FittingSize(measurer, text, width, size, bold, single_line_smallest) when
// it fits there; otherwise broken into lines (TextMeasurer::BrokenLines) at
// the largest size, from `size` down in steps of half a unit, at which every
// line fits and the lines take at most `height` (their number times
// line_height); or at half a unit when none does, in the lines broken there
// (the text on one line when a piece is too wide even then).
[[nodiscard]] FittedLines FitLines(const TextMeasurer& measurer, std::string_view text,
                                   double width, double height, double size, bool bold,
                                   double single_line_smallest);

}  // namespace tesselin
