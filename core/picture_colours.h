#pragma once

#include <cstdint>
#include <string>

// The colours of the picture of one candidate's place, by what each one
// shows: every output of the picture (core/picture.h) draws with them.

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
  kText,       // every other text
  kWhite,      // the edge of the candidate's dot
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
  constexpr Rgb kColours[] = {
      {0xc0, 0x39, 0x2b},  // kThisYear
      {0x1f, 0x5f, 0xa8},  // kLastYear
      {0xf3, 0x9c, 0x12},  // kBand
      {0xb9, 0x77, 0x0e},  // kBandEdge
      {0x22, 0x22, 0x22},  // kCandidate
      {0x44, 0x44, 0x44},  // kAxis
      {0xdd, 0xdd, 0xdd},  // kGrid
      {0x55, 0x55, 0x55},  // kMuted
      {0x22, 0x22, 0x22},  // kText
      {0xff, 0xff, 0xff},  // kWhite
  };
  return kColours[static_cast<int>(role)];
}

// The colour of `role` as CSS and SVG write it: "#c0392b".
[[nodiscard]] std::string ColourText(PictureColour role);

}  // namespace tesselin
