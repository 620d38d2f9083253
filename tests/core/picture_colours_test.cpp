// The picture's colours as CSS and SVG write them: the page draws with these
// texts and the drawing module paints with the same numbers.

#include "core/picture_colours.h"

#include <gtest/gtest.h>

namespace tesselin {
namespace {

struct ColourCase {
  const char* name;
  PictureColour role;
  const char* text;
};

class PictureColours : public testing::TestWithParam<ColourCase> {};

TEST_P(PictureColours, TextIsTheRoleColourInLowerCaseHex) {
  EXPECT_EQ(ColourText(GetParam().role), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, PictureColours,
    testing::Values(ColourCase{"this_year", PictureColour::kThisYear, "#c0392b"},
                    ColourCase{"last_year", PictureColour::kLastYear, "#1f5fa8"},
                    ColourCase{"band", PictureColour::kBand, "#f39c12"},
                    ColourCase{"band_edge", PictureColour::kBandEdge, "#b9770e"},
                    ColourCase{"candidate", PictureColour::kCandidate, "#222222"},
                    ColourCase{"axis", PictureColour::kAxis, "#444444"},
                    ColourCase{"grid", PictureColour::kGrid, "#dddddd"},
                    ColourCase{"muted", PictureColour::kMuted, "#555555"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tesselin
