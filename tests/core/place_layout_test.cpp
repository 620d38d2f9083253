// The layout of the picture of one candidate's place, measured by a fake
// face: where the panels' bands, bounds, curves, marks and texts lie on the
// printed page and in the web page's panel.

#include "core/place_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "runtime/utf8.h"

namespace tesselin {
namespace {

// A face whose every character outside ASCII is `size` wide and every ASCII
// character half that, and that breaks lines at blanks only.
class FakeMeasurer final : public TextMeasurer {
 public:
  // Counts characters, not bytes: a multi-byte UTF-8 sequence adds one `size`. "今年前 60.0%" at size
  // 9 is 3 * 9 + 6 * 4.5 = 54 wide, so expected positions can be worked out by hand. The weight is
  // ignored, so bold text measures the same as plain text.
  [[nodiscard]] double Width(std::string_view text, double size, bool) const override {
    double width = 0;
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      // The floor of 1 keeps the loop moving forward even if no valid sequence starts at this
      // byte.
      const std::size_t length =
          lead < 0x80 ? 1 : std::max<std::size_t>(1, Utf8SequenceLength(text, i));
      width += lead < 0x80 ? size / 2 : size;
      i += length;
    }
    return width;
  }
  // Fills lines greedily and drops the blank at which it breaks. There is at least one line in the
  // result, since the last one is pushed even when empty. A word wider than `width` gets a line to
  // itself and is not cut, so a line can come out too wide.
  [[nodiscard]] std::vector<std::string> BrokenLines(std::string_view text, double width,
                                                     double size, bool bold) const override {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at <= text.size()) {
      // find() gives npos after the last blank. Clamped to the size, it makes the last word end
      // with the text and puts `at` one past the size, which ends the loop.
      const std::size_t blank = std::min(text.find(' ', at), text.size());
      const std::string word(text.substr(at, blank - at));
      const std::string longer = line.empty() ? word : line + " " + word;
      // The test for an empty line keeps a too wide first word from pushing an empty line ahead of
      // itself.
      if (!line.empty() && Width(longer, size, bold) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
      at = blank + 1;
    }
    lines.push_back(line);
    return lines;
  }
};

// The printed page's first panel (國文): the place it has with a title of
// one line, its plot area and scales.
constexpr double kPanelWidth = (kA4Width - 2 * 36) / 2;
// The panel starts at x 36 and y 112. Its plot is inset by 46 on the left and at the top, 12 on
// the right and 44 at the bottom, so the plot's top left corner is at (82, 158).
constexpr double kX0 = 36 + 46;
constexpr double kY0 = 112 + 46;
constexpr double kPlotWidth = kPanelWidth - 46 - 12;
// Three rows share the height from 112 to 792, about 226.67 each. The divisor must stay a double:
// 680 / 3 in integers would give 226 and move the expected bottom of the plot.
constexpr double kPanelHeight = (792 - 112) / 3.0;
constexpr double kPlotHeight = kPanelHeight - 46 - 44;
// Score 0 lies on the plot's left edge and 100 on its right. The checks compare doubles exactly
// with EXPECT_EQ, so regrouping this arithmetic can change the last bit and fail them.
double X(double score) {
  return kX0 + kPlotWidth * score / 100;
}
// y grows down the page, so a share of 1 is at the top of the plot, kY0, and a share of 0 at the
// bottom.
double Y(double share) {
  return kY0 + kPlotHeight * (1 - share);
}

// The index is the score, giving 101 entries from 1 at score 0 to 0 at score 100. Entry 40 is 0.6,
// which agrees with the candidate's share in Sample().
std::vector<double> Falling() {
  std::vector<double> shares;
  for (int score = 0; score <= 100; ++score) {
    shares.push_back(1 - score / 100.0);
  }
  return shares;
}

// A picture whose every panel has both curves, a band from 35.5 to 45.5
// with its bounds 36 and 45, and the candidate at 40.
PlacePicture Sample() {
  PlacePicture picture;
  picture.title = "範例群：今年（115 學年度）成績在去年（114 學年度）的位置";
  picture.subtitle = "曲線";
  // The panels get the same texts and numbers, so a check tells them apart by place or by order.
  // Cases edit one panel and leave the others as they are here.
  for (PlacePanel& panel : picture.panels) {
    panel.heading = "國文";
    panel.caption = "今年 40 分，約為去年 40 ~ 41 分";
    panel.last_year_shares = Falling();
    panel.this_year_shares = Falling();
    panel.band = std::array<double, 2>{35.5, 45.5};
    panel.bound_marks = {36, 45};
    panel.marker_score = 40;
    panel.candidate_share = 0.6;
    panel.share_label = "今年前 60.0%";
  }
  picture.score_axis_caption = "分數";
  picture.share_axis_caption = "該分數以上的人數比例";
  picture.score_marks = {{0, "0"}, {100, "100"}};
  picture.share_marks = {{0, "0%"}, {1, "100%"}};
  picture.no_data = "無資料";
  picture.legend_heading = "圖例";
  picture.group_line = "學群：範例群";
  picture.foot = kTrialNotice;
  return picture;
}

// The shapes of one kind that `keep` takes, in order.
template <typename Shape>
std::vector<Shape> ShapesOf(const Picture& picture, const std::function<bool(const Shape&)>& keep) {
  // Holds copies, so the result stays valid after the picture is gone. The order is that of
  // picture.shapes, which lets checks index into it.
  std::vector<Shape> out;
  for (const PictureShape& shape : picture.shapes) {
    if (const Shape* one = std::get_if<Shape>(&shape); one != nullptr && keep(*one)) {
      out.push_back(*one);
    }
  }
  return out;
}

// The shapes inside the first panel's place, left of the second column.
bool InFirstPanel(double x, double y) {
  // The upper limits are exclusive, so a point on the border of the next column or row belongs to
  // that neighbour. The top limit of 112 keeps out the title lines above the panels.
  return x < 36 + kPanelWidth && y >= 112 && y < 112 + kPanelHeight;
}

// A rectangle is placed by its x and y alone; its far side is not looked at.
std::vector<RectShape> FirstPanelRects(const Picture& page) {
  return ShapesOf<RectShape>(page, [](const RectShape& r) { return InFirstPanel(r.x, r.y); });
}

// The pattern of dashes tells the bounds' lines from solid ones in the same panel.
std::vector<LineShape> FirstPanelDashes(const Picture& page) {
  return ShapesOf<LineShape>(page, [](const LineShape& l) {
    return InFirstPanel(l.from.x, l.from.y) && !l.dashes.empty();
  });
}

// Compares the whole text, so a text that was broken into several lines is not found. Finding
// exactly one shape therefore also shows that the text was kept in one piece.
std::vector<TextShape> TextsSaying(const Picture& page, const std::string& text) {
  return ShapesOf<TextShape>(page, [&](const TextShape& t) { return t.text == text; });
}

// One row of the test table: `edit` changes a fresh Sample() before layout and `check` looks at
// the finished page. googletest makes `name` part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct LayoutCase {
  const char* name;
  std::function<void(PlacePicture&)> edit;
  std::function<void(const Picture&)> check;
};

class PrintedPage : public testing::TestWithParam<LayoutCase> {};

TEST_P(PrintedPage, LaysEachPartWhereItBelongs) {
  PlacePicture picture = Sample();
  GetParam().edit(picture);
  const Picture page = PlacePage(picture, FakeMeasurer());
  EXPECT_EQ(page.width, kA4Width);
  EXPECT_EQ(page.height, kA4Height);
  EXPECT_EQ(page.title, picture.title);
  GetParam().check(page);
}

// Expects exactly two rectangles, in drawing order: the see-through band over the plot's full
// height, then a strip below the axis with the same left edge and width. `a` and `b` are page
// positions, not scores. A failed ASSERT leaves this helper only; the calling test goes on.
void ExpectBand(const Picture& page, double a, double b) {
  const std::vector<RectShape> rects = FirstPanelRects(page);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].x, a);
  EXPECT_EQ(rects[0].width, b - a);
  EXPECT_EQ(rects[0].y, kY0);
  EXPECT_EQ(rects[0].height, kPlotHeight);
  EXPECT_EQ(rects[0].colour, PictureColour::kBand);
  EXPECT_EQ(rects[0].opacity, kBandOpacity);
  EXPECT_EQ(rects[1].x, a);
  EXPECT_EQ(rects[1].width, b - a);
  // The strip starts half a unit below the plot's bottom and is 2.5 high, so it ends 3 below.
  EXPECT_EQ(rects[1].y, kY0 + kPlotHeight + 0.5);
  EXPECT_EQ(rects[1].height, 2.5);
  EXPECT_EQ(rects[1].colour, PictureColour::kBandEdge);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedPage,
    testing::Values(
        LayoutCase{"band_between_the_bounds", [](PlacePicture&) {},
                   [](const Picture& page) {
                     // The band runs half a score beyond the bounds on either side, so the dashed
                     // lines at 36 and 45 lie inside it and not on its edges.
                     ExpectBand(page, X(35.5), X(45.5));
                     const std::vector<LineShape> dashes = FirstPanelDashes(page);
                     ASSERT_EQ(dashes.size(), 2u);
                     for (std::size_t i = 0; i < 2; ++i) {
                       EXPECT_EQ(dashes[i].from.x, X(i == 0 ? 36 : 45));
                       EXPECT_EQ(dashes[i].to.x, dashes[i].from.x);
                       EXPECT_EQ(dashes[i].from.y, kY0);
                       EXPECT_EQ(dashes[i].to.y, kY0 + kPlotHeight);
                       EXPECT_EQ(dashes[i].dashes, (std::vector<double>{3, 2}));
                       EXPECT_EQ(dashes[i].colour, PictureColour::kBandEdge);
                       EXPECT_EQ(dashes[i].cap, LineCap::kSquare);
                     }
                   }},
        LayoutCase{"band_of_one_score_is_widened_about_its_middle",
                   [](PlacePicture& picture) {
                     picture.panels[0].band = {49.5, 50.5};
                   },
                   [](const Picture& page) {
                     // One score is only kPlotWidth / 100 wide, less than the 5 expected here. The
                     // band therefore grows to 2.5 on each side of its middle, which is where
                     // score 50 lies.
                     const double centre = (X(49.5) + X(50.5)) / 2;
                     ExpectBand(page, centre - 2.5, centre + 2.5);
                   }},
        LayoutCase{"widened_band_stays_inside_the_plot",
                   [](PlacePicture& picture) {
                     // The middle is at score 0.25, so 2.5 to its left would lie outside the plot.
                     // The band is moved right to begin at kX0 and keeps its full width of 5.
                     picture.panels[0].band = {0, 0.5};
                   },
                   [](const Picture& page) { ExpectBand(page, kX0, kX0 + 5); }},
        LayoutCase{"one_bound_has_its_line_and_no_band",
                   [](PlacePicture& picture) {
                     picture.panels[0].band.reset();
                     picture.panels[0].bound_marks = {40};
                   },
                   [](const Picture& page) {
                     // Neither the band nor the strip under the axis may be drawn when there is no
                     // band.
                     EXPECT_TRUE(FirstPanelRects(page).empty());
                     const std::vector<LineShape> dashes = FirstPanelDashes(page);
                     ASSERT_EQ(dashes.size(), 1u);
                     EXPECT_EQ(dashes[0].from.x, X(40));
                   }},
        LayoutCase{
            "year_without_examinees_says_so_and_has_no_dot",
            [](PlacePicture& picture) {
              picture.panels[0].this_year_shares.clear();
              picture.panels[0].candidate_share.reset();
              picture.panels[0].share_label.clear();
            },
            [](const Picture& page) {
              // The notice takes the place of the missing curve: the middle of the plot, in that
              // year's colour.
              const std::vector<TextShape> none = TextsSaying(page, "無資料");
              ASSERT_EQ(none.size(), 1u);
              EXPECT_EQ(none[0].at.x, kX0 + kPlotWidth / 2);
              EXPECT_EQ(none[0].at.y, kY0 + kPlotHeight / 2);
              EXPECT_EQ(none[0].colour, PictureColour::kThisYear);
              EXPECT_EQ(none[0].anchor, TextAnchor::kMiddle);
              EXPECT_EQ(none[0].size, 9.5);
              // A curve is assigned to a panel by its first point, which for Falling() is the
              // plot's top left corner. Reading points[0] needs curves that have at least one
              // point.
              const auto curves = ShapesOf<PolylineShape>(page, [](const PolylineShape& p) {
                return InFirstPanel(p.points[0].x, p.points[0].y);
              });
              ASSERT_EQ(curves.size(), 1u);
              EXPECT_EQ(curves[0].colour, PictureColour::kLastYear);
              EXPECT_EQ(curves[0].points.size(), 101u);
              EXPECT_EQ(curves[0].points[100].x, X(100));
              EXPECT_EQ(curves[0].points[100].y, Y(0));
              // The dot in every other panel.
              EXPECT_EQ(ShapesOf<CircleShape>(page, [](const CircleShape&) { return true; }).size(),
                        4u);
            }},
        LayoutCase{"share_label_is_centred_on_the_score_and_kept_in_the_plot",
                   [](PlacePicture& picture) { picture.panels[1].marker_score = 100; },
                   [](const Picture& page) {
                     // One label for each of the five panels, in panel order, so labels[1] belongs
                     // to the panel edited above.
                     const std::vector<TextShape> labels = TextsSaying(page, "今年前 60.0%");
                     ASSERT_EQ(labels.size(), 5u);
                     // 3 characters of 9 and 6 of 4.5: 54 wide.
                     EXPECT_EQ(labels[0].at.x, X(40) - 27);
                     EXPECT_EQ(labels[0].at.y, kY0 - 8);
                     EXPECT_EQ(labels[0].anchor, TextAnchor::kStart);
                     // Centred on score 100, the label would stick out 27 beyond the plot. It is
                     // moved left until its end meets the right edge, so it starts 54 before that
                     // edge. The second panel is one kPanelWidth to the right of the first.
                     EXPECT_EQ(labels[1].at.x, kX0 + kPanelWidth + kPlotWidth - 54);
                   }},
        LayoutCase{"caption_too_wide_is_made_smaller",
                   [](PlacePicture& picture) {
                     picture.panels[0].caption = std::string(30, 'x') + "今年去年今年去年今年去年";
                   },
                   [](const Picture& page) {
                     const std::vector<TextShape> captions =
                         TextsSaying(page, std::string(30, 'x') + "今年去年今年去年今年去年");
                     // A single shape with the whole text shows that the caption was made smaller
                     // and not broken: at size 8 it is 27 * 8 = 216 wide.
                     ASSERT_EQ(captions.size(), 1u);
                     // 27 units of size wide in kPanelWidth - 40: 8.0 fits.
                     EXPECT_EQ(captions[0].size, 8);
                     EXPECT_EQ(captions[0].at.x, 72);
                     EXPECT_EQ(captions[0].at.y, 130);
                   }},
        LayoutCase{"name_goes_under_the_title",
                   [](PlacePicture& picture) { picture.name_line = "考生：王小明"; },
                   [](const Picture& page) {
                     const std::vector<TextShape> title = TextsSaying(
                         page, "範例群：今年（115 學年度）成績在去年（114 學年度）的位置");
                     ASSERT_EQ(title.size(), 1u);
                     EXPECT_EQ(title[0].at.x, kA4Width / 2);
                     EXPECT_EQ(title[0].at.y, 58);
                     EXPECT_TRUE(title[0].bold);
                     const std::vector<TextShape> name = TextsSaying(page, "考生：王小明");
                     ASSERT_EQ(name.size(), 1u);
                     // With a name, the lines stand at y 58, 78 and 94: title, name, subtitle,
                     // above the panels that start at 112.
                     EXPECT_EQ(name[0].at.y, 78);
                     EXPECT_EQ(name[0].size, 12);
                     const std::vector<TextShape> subtitle = TextsSaying(page, "曲線");
                     ASSERT_EQ(subtitle.size(), 1u);
                     EXPECT_EQ(subtitle[0].at.y, 94);
                     EXPECT_EQ(subtitle[0].colour, PictureColour::kMuted);
                   }},
        LayoutCase{"long_group_wraps_in_the_legend",
                   [](PlacePicture& picture) {
                     // Three characters, twelve words of 3.5 characters with their blank, and one
                     // last character make 46 times the type size, too wide for one line. The
                     // blanks matter, as FakeMeasurer breaks nowhere else.
                     picture.group_line = "學群：";
                     for (int i = 0; i < 12; ++i) {
                       picture.group_line += "範例群 ";
                     }
                     picture.group_line += "末";
                   },
                   [](const Picture& page) {
                     // The legend lies in the second column of the third row, the place the five
                     // panels leave free. Colour, height and the exact left edge pick out the
                     // group's lines there.
                     const auto lines = ShapesOf<TextShape>(page, [](const TextShape& shape) {
                       return shape.colour == PictureColour::kMuted && shape.at.y > 600 &&
                              shape.at.x == 36 + kPanelWidth + 4;
                     });
                     // Shows that the text did wrap, and stops before lines[0] and back() are read
                     // from an empty vector.
                     ASSERT_GT(lines.size(), 1u);
                     EXPECT_EQ(lines[0].text.rfind("學群：", 0), 0u);
                     // "末" is three bytes in UTF-8. Finding it at the end of the last line shows
                     // that nothing was cut off.
                     EXPECT_EQ(lines.back().text.substr(lines.back().text.size() - 3), "末");
                     for (std::size_t i = 1; i < lines.size(); ++i) {
                       // Line spacing is 1.25 times the type size, and a line must fit in the
                       // width it was broken for.
                       EXPECT_EQ(lines[i].at.y - lines[i - 1].at.y, lines[0].size * 1.25);
                       EXPECT_LE(FakeMeasurer().Width(lines[i].text, lines[i].size, false),
                                 kPanelWidth - 10);
                     }
                   }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The web page's panel: the same rule in its own look, nothing measured.
TEST(ScreenPanel, IsTheSamePanelInTheScreensLook) {
  PlacePicture picture = Sample();
  // Score 0 is the far left of the plot, where a label centred on the score would stick out.
  picture.panels[0].marker_score = 0;
  const Picture shown = ScreenPanel(picture, picture.panels[0]);
  EXPECT_EQ(shown.width, 320);
  EXPECT_EQ(shown.height, 230);
  EXPECT_EQ(shown.title, "國文");
  // The heading becomes the picture's title and is not drawn as a text as well.
  EXPECT_TRUE(TextsSaying(shown, "國文").empty());
  const std::vector<TextShape> label = TextsSaying(shown, "今年前 60.0%");
  ASSERT_EQ(label.size(), 1u);
  // The score itself is at x 64. The label's middle is held 50 inside the plot's left edge, at
  // 114, since its real width is not known here.
  EXPECT_EQ(label[0].at.x, 64 + 50);
  EXPECT_EQ(label[0].at.y, 36 - 8);
  EXPECT_EQ(label[0].anchor, TextAnchor::kMiddle);
  EXPECT_EQ(label[0].size, 15);
  const auto rects = ShapesOf<RectShape>(shown, [](const RectShape&) { return true; });
  ASSERT_EQ(rects.size(), 2u);
  // The plot starts at (64, 36) and is 240 by 148, so score 35.5 is at 64 + 85.2 = 149.2.
  EXPECT_EQ(rects[0].x, 64 + 240 * 35.5 / 100);
  EXPECT_EQ(rects[0].y, 36);
  EXPECT_EQ(rects[0].height, 148);
  const auto axis = TextsSaying(shown, "分數");
  ASSERT_EQ(axis.size(), 1u);
  EXPECT_EQ(axis[0].at.x, 64 + 120);
  EXPECT_EQ(axis[0].at.y, 224);
  const auto share_caption = TextsSaying(shown, "該分數以上的人數比例");
  ASSERT_EQ(share_caption.size(), 1u);
  // Turned by a quarter, the caption runs along the share axis, with its anchor at half the plot's
  // height: 36 + 148 / 2 = 110.
  EXPECT_EQ(share_caption[0].at.x, 13);
  EXPECT_EQ(share_caption[0].at.y, 36 + 74);
  EXPECT_EQ(share_caption[0].rotation, -90);
  const auto curves = ShapesOf<PolylineShape>(shown, [](const PolylineShape&) { return true; });
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0].width, 1.8);
  EXPECT_EQ(curves[0].cap, LineCap::kButt);
}

}  // namespace
}  // namespace tesselin
