#pragma once

#include <cstdint>
#include <string>

// The colours of the picture of one candidate's place, by what each one
// shows: the drawing module paints with them and the page draws with them.

namespace tesselin {

enum class PictureColour {
  kThisYear,   // this year's curve, the candidate's dot and share
  kLastYear,   // last year's curve
  kBand,       // the band between the last-year bounds (at kBandOpacity)
  kBandEdge,   // its edges and the bar under the score axis
  kCandidate,  // the line at the candidate's score
  kAxis,       // the axes and the tick marks
  kGrid,       // the grid lines
  kMuted,      // the axis labels, the subtitle and the group line
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The opacity of the band's fill.
inline constexpr double kBandOpacity = 0.45;

// The colour of `role`.
[[nodiscard]] constexpr Rgb ColourOf(PictureColour role) {
  switch (role) {
    case PictureColour::kThisYear:
      return {0xc0, 0x39, 0x2b};
    case PictureColour::kLastYear:
      return {0x1f, 0x5f, 0xa8};
    case PictureColour::kBand:
      return {0xf3, 0x9c, 0x12};
    case PictureColour::kBandEdge:
      return {0xb9, 0x77, 0x0e};
    case PictureColour::kCandidate:
      return {0x22, 0x22, 0x22};
    case PictureColour::kAxis:
      return {0x44, 0x44, 0x44};
    case PictureColour::kGrid:
      return {0xdd, 0xdd, 0xdd};
    case PictureColour::kMuted:
      return {0x55, 0x55, 0x55};
  }
  return {};
}

// The colour of `role` as CSS and SVG write it: "#c0392b".
[[nodiscard]] std::string ColourText(PictureColour role);

}  // namespace tesselin
