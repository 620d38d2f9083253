// Pictures written as SVG text: numbers exact and in the shortest form that
// reads back, texts visible and escaped, every shape as its element.

#include "core/picture_svg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tesselin {
namespace {

struct NumberCase {
  const char* name;
  double value;
  const char* text;
};

class SvgNumbers : public testing::TestWithParam<NumberCase> {};

// The names of the cases become test names, so they are limited to letters, digits and
// underscores.
TEST_P(SvgNumbers, AreTheShortestTextThatReadsBackAsJavaScriptWritesIt) {
  EXPECT_EQ(SvgNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SvgNumbers,
    testing::Values(
        NumberCase{"zero", 0, "0"}, NumberCase{"negative_zero", -0.0, "0"},
        NumberCase{"whole", 300, "300"}, NumberCase{"tenth", 0.1, "0.1"},
        NumberCase{"negative", -4.5, "-4.5"}, NumberCase{"a4_width", 595.276, "595.276"},
        NumberCase{"third", 294.66666666666663, "294.66666666666663"},
        NumberCase{"sum_not_decimal", 0.1 + 0.2, "0.30000000000000004"},
        NumberCase{"seventeen_digits", 158.46666666666667, "158.46666666666667"},
        NumberCase{"smallest_fixed", 1e-6, "0.000001"}, NumberCase{"below_fixed", 9.5e-7, "9.5e-7"},
        NumberCase{"largest_fixed", 123456789012345680000.0, "123456789012345680000"},
        NumberCase{"above_fixed", 1e21, "1e+21"}, NumberCase{"tiny", 1e-20, "1e-20"},
        NumberCase{"rounded_up_into_a_new_digit", 1e23, "1e+23"},
        NumberCase{"rounded_up_but_not_back", 0.1 + 0.7, "0.7999999999999999"},
        NumberCase{"below_one", 0.99999999999999989, "0.9999999999999999"},
        NumberCase{"smallest", 5e-324, "5e-324"}, NumberCase{"subnormal", 3 * 5e-324, "1.5e-323"},
        NumberCase{"halfway_to_even", 1350652415366496.25, "1350652415366496.2"},
        NumberCase{"negative_halfway_to_even", -1350652415366496.75, "-1350652415366496.8"},
        NumberCase{"largest", 1.7976931348623157e308, "1.7976931348623157e+308"},
        NumberCase{"huge", 1.5e300, "1.5e+300"},
        NumberCase{"tiny_of_many_digits", 1.2345678901234567e-30, "1.2345678901234567e-30"},
        NumberCase{"infinity", std::numeric_limits<double>::infinity(), "0"},
        NumberCase{"nan", std::nan(""), "0"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The input is a std::string so that it can hold a zero byte.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string written;
};

class SvgTexts : public testing::TestWithParam<EscapeCase> {};

TEST_P(SvgTexts, AreVisibleAndEscaped) {
  EXPECT_EQ(SvgEscaped(GetParam().text), GetParam().written);
}

// Control characters below 0x20 become the visible symbol at U+2400 plus their code, so a tab (9)
// becomes U+2409; delete has its own symbol, U+2421. Bytes that are not valid UTF-8 are replaced
// one by one, so the three bytes of a surrogate give three U+FFFD, while a noncharacter is well
// formed and gives one. The explicit length 7 keeps the text from ending at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, SvgTexts,
    testing::Values(EscapeCase{"plain", "國文 82 分", "國文 82 分"},
                    EscapeCase{"markup", "A&B <x> \"q\" 'a'",
                               "A&amp;B &lt;x&gt; &quot;q&quot; 'a'"},
                    EscapeCase{"c0_controls", std::string("a\0b\x01\t\n\x1f", 7),
                               "a\u2400b\u2401\u2409\u240a\u241f"},
                    EscapeCase{"delete", "x\x7fy", "x\u2421y"},
                    EscapeCase{"c1_control", "a\xc2\x85z", "a\ufffdz"},
                    EscapeCase{"noncharacters", "\xef\xbf\xbe\xef\xbf\xbf", "\ufffd\ufffd"},
                    EscapeCase{"not_utf8", "a\xff\xc3", "a\ufffd\ufffd"},
                    EscapeCase{"surrogate_bytes", "\xed\xa0\x80", "\ufffd\ufffd\ufffd"},
                    EscapeCase{"outside_the_bmp", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Has each kind of shape the tests cover, with optional properties both set and left at their
// defaults, so that attributes which must be left out are checked as well. A change here needs the
// same change in kSmallShapes.
Picture SmallPicture() {
  Picture picture{.width = 100, .height = 50.5, .title = "A&B <群>", .shapes = {}};
  picture.shapes.emplace_back(LineShape{.from = {1, 2},
                                        .to = {3.25, 2},
                                        .colour = PictureColour::kAxis,
                                        .width = 0.8,
                                        .cap = LineCap::kSquare,
                                        .dashes = {3, 2}});
  // With a butt cap and no dashes, neither a cap nor a dash attribute is written; butt is SVG's
  // own default. The 1e-20 checks that an exponent may appear inside a point list.
  picture.shapes.emplace_back(PolylineShape{.points = {{0, 0}, {1.5, 2}, {-1, 1e-20}},
                                            .colour = PictureColour::kThisYear,
                                            .width = 1.6,
                                            .cap = LineCap::kButt});
  picture.shapes.emplace_back(RectShape{.x = 1,
                                        .y = 2,
                                        .width = 3,
                                        .height = 4,
                                        .colour = PictureColour::kBand,
                                        .opacity = kBandOpacity});
  // Full opacity is also SVG's default, so no fill-opacity is expected here.
  picture.shapes.emplace_back(RectShape{
      .x = 0, .y = 0, .width = 1, .height = 1, .colour = PictureColour::kBandEdge, .opacity = 1});
  picture.shapes.emplace_back(CircleShape{.centre = {5, 6},
                                          .radius = 3.4,
                                          .fill = PictureColour::kThisYear,
                                          .edge = PictureColour::kWhite,
                                          .edge_width = 0.8});
  // The rotation turns about the text's own position, hence rotate(-90 10 20) and not a turn about
  // the page's corner.
  picture.shapes.emplace_back(TextShape{.at = {10, 20},
                                        .text = "今年 <12.5%>\x01",
                                        .size = 9.5,
                                        .bold = true,
                                        .anchor = TextAnchor::kMiddle,
                                        .colour = PictureColour::kMuted,
                                        .rotation = -90});
  // The leading and double blanks must reach the output unchanged; xml:space="preserve" on the
  // root element is what stops a viewer from collapsing them.
  picture.shapes.emplace_back(TextShape{.at = {0, 1},
                                        .text = "  two  blanks",
                                        .size = 9,
                                        .bold = false,
                                        .anchor = TextAnchor::kEnd,
                                        .colour = PictureColour::kText,
                                        .rotation = 0});
  return picture;
}

// Shared by both tests below, so the file and the element are held to identical shape text. The
// order is that of SmallPicture, as later SVG elements are painted over earlier ones.
constexpr char kSmallShapes[] =
    "<line x1=\"1\" y1=\"2\" x2=\"3.25\" y2=\"2\" fill=\"none\" stroke=\"#444444\" "
    "stroke-width=\"0.8\" stroke-linecap=\"square\" stroke-dasharray=\"3 2\"/>\n"
    "<polyline points=\"0,0 1.5,2 -1,1e-20\" fill=\"none\" "
    "stroke=\"#c0392b\" stroke-width=\"1.6\" stroke-linejoin=\"round\"/>\n"
    "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" fill=\"#f39c12\" fill-opacity=\"0.45\"/>\n"
    "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#b9770e\"/>\n"
    "<circle cx=\"5\" cy=\"6\" r=\"3.4\" fill=\"#c0392b\" stroke=\"#ffffff\" "
    "stroke-width=\"0.8\"/>\n"
    "<text x=\"10\" y=\"20\" font-size=\"9.5\" fill=\"#555555\" font-weight=\"bold\" "
    "text-anchor=\"middle\" transform=\"rotate(-90 10 20)\">今年 &lt;12.5%&gt;\u2401</text>\n"
    "<text x=\"0\" y=\"1\" font-size=\"9\" fill=\"#222222\" text-anchor=\"end\">  two  "
    "blanks</text>\n";

// The white rectangle has the page's size and comes before the shapes, so it lies under them.
// Width and height are in points, while the viewBox uses the same numbers without a unit, so one
// drawing unit equals one point.
TEST(PictureSvg, FileHoldsTheTitleThePageAndEveryShapeInOrder) {
  EXPECT_EQ(PictureSvgFile(SmallPicture()),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                        "width=\"100pt\" height=\"50.5pt\" viewBox=\"0 0 100 50.5\" "
                        "xml:space=\"preserve\">\n"
                        "<title>A&amp;B &lt;群&gt;</title>\n"
                        "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50.5\" fill=\"#ffffff\"/>\n"
                        "<g font-family=\"'AR PL UMing TW', 'Noto Sans CJK TC', 'Microsoft "
                        "JhengHei', PMingLiU, sans-serif\">\n") +
                kSmallShapes + "</g>\n</svg>\n");
}

// There is no XML declaration, title, background, font group or fixed size here. The viewBox still
// carries the proportions, so the surrounding page can scale the drawing.
TEST(PictureSvg, ElementHoldsTheShapesAloneForAPageToSize) {
  EXPECT_EQ(PictureSvgElement(SmallPicture()),
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50.5\" "
                        "xml:space=\"preserve\">\n") +
                kSmallShapes + "</svg>");
}

}  // namespace
}  // namespace tesselin
