#include "core/place_layout.h"

#include <algorithm>
#include <utility>

namespace tesselin {
namespace {

// The printed page: a heading, then two columns of panels in three rows; the
// sixth place holds the legend; the line at the foot. The panels start at
// kPanelsTop, or lower when the heading needs more lines than three.
constexpr double kMargin = 36;
constexpr double kPanelsTop = 112;
constexpr double kPanelsBottom = 792;
constexpr double kPanelWidth = (kA4Width - 2 * kMargin) / 2;

// The heading: the title on one line at 15 pt down to 9 pt, the name at 12
// pt down to 8 pt; a longer one is broken into lines that take at most three
// lines of the title's full size, two of the name's.
constexpr double kTitleSize = 15;
constexpr double kTitleSmallest = 9;
constexpr double kTitleHeight = 3 * 15 * 1.25;
constexpr double kNameSize = 12;
constexpr double kNameSmallest = 8;
constexpr double kNameHeight = 2 * 12 * 1.25;
constexpr double kCaptionSize = 9.5;

// A text shape at `at` in `size`, anchored at its start unless told.
TextShape TextAt(PicturePoint at, std::string text, double size, PictureColour colour,
                 TextAnchor anchor = TextAnchor::kStart) {
  return {.at = at, .text = std::move(text), .size = size, .anchor = anchor, .colour = colour};
}

LineShape Line(PicturePoint from, PicturePoint to, PictureColour colour, double width,
               LineCap cap) {
  return {.from = from, .to = to, .colour = colour, .width = width, .cap = cap, .dashes = {}};
}

// The plot area of one panel and its scales.
struct Plot {
  double left = 0;  // of the panel
  double x0 = 0;    // the plot area's left edge
  double y0 = 0;    // and its top edge
  double width = 0;
  double height = 0;
  [[nodiscard]] double X(double score) const { return x0 + width * score / kTopPossibleScore; }
  [[nodiscard]] double Y(double share) const { return y0 + height * (1 - share); }
  [[nodiscard]] double Bottom() const { return y0 + height; }
};

// The subject and the caption above the plot, the caption made smaller to
// fit the panel's width.
void AppendHeading(std::vector<PictureShape>& shapes, const PanelLook& look,
                   const TextMeasurer& measurer, PicturePoint corner, const PlacePanel& panel) {
  TextShape heading =
      TextAt({corner.x + 4, corner.y + 18}, panel.heading, 12, PictureColour::kText);
  heading.bold = true;
  shapes.emplace_back(std::move(heading));
  const double caption_width = look.width - 40;
  shapes.emplace_back(
      TextAt({corner.x + 36, corner.y + 18}, panel.caption,
             FittingSize(measurer, panel.caption, caption_width, kCaptionSize, false, 8),
             PictureColour::kText));
}

// The grid, the axes and their labels, all outside the plot area.
void AppendAxes(std::vector<PictureShape>& shapes, const PanelLook& look, const Plot& plot,
                const PlacePicture& picture) {
  for (const AxisMark& mark : picture.share_marks) {
    const bool base = mark.at == 0;
    shapes.emplace_back(Line({plot.x0, plot.Y(mark.at)}, {plot.x0 + plot.width, plot.Y(mark.at)},
                             base ? PictureColour::kAxis : PictureColour::kGrid,
                             base ? look.base_width : look.grid_width, look.caps));
    shapes.emplace_back(TextAt({plot.x0 - 4, plot.Y(mark.at) + look.share_label_dy}, mark.text,
                               look.axis_text, PictureColour::kMuted, TextAnchor::kEnd));
  }
  for (const AxisMark& mark : picture.score_marks) {
    shapes.emplace_back(Line({plot.X(mark.at), plot.Bottom()}, {plot.X(mark.at), plot.Bottom() + 3},
                             PictureColour::kAxis, look.axis_width, look.caps));
    shapes.emplace_back(TextAt({plot.X(mark.at), plot.Bottom() + look.score_label_dy}, mark.text,
                               look.axis_text, PictureColour::kMuted, TextAnchor::kMiddle));
  }
  shapes.emplace_back(Line({plot.x0, plot.y0}, {plot.x0, plot.Bottom()}, PictureColour::kAxis,
                           look.axis_width, look.caps));
  shapes.emplace_back(TextAt({plot.x0 + plot.width / 2, plot.Bottom() + look.score_caption_dy},
                             picture.score_axis_caption, look.axis_text, PictureColour::kMuted,
                             TextAnchor::kMiddle));
  TextShape share_caption = TextAt({plot.left + look.share_caption_x, plot.y0 + plot.height / 2},
                                   picture.share_axis_caption, look.axis_text,
                                   PictureColour::kMuted, TextAnchor::kMiddle);
  share_caption.rotation = -90;
  shapes.emplace_back(std::move(share_caption));
}

// The last-year bounds: the band, edged at each bound.
void AppendBand(std::vector<PictureShape>& shapes, const PanelLook& look, const Plot& plot,
                const PlacePanel& panel) {
  if (panel.band) {
    double a = plot.X((*panel.band)[0]);
    double b = plot.X((*panel.band)[1]);
    // Never narrower than the look's least width, so that a band of one
    // score stays plain to see; it stays inside the plot area.
    const double least = look.band_minimum_width;
    if (b - a < least) {
      const double centre =
          std::clamp((a + b) / 2, plot.x0 + least / 2, plot.x0 + plot.width - least / 2);
      a = centre - least / 2;
      b = centre + least / 2;
    }
    shapes.emplace_back(RectShape{.x = a,
                                  .y = plot.y0,
                                  .width = b - a,
                                  .height = plot.height,
                                  .colour = PictureColour::kBand,
                                  .opacity = kBandOpacity});
    // The same band as a bar under the score axis.
    shapes.emplace_back(RectShape{.x = a,
                                  .y = plot.Bottom() + 0.5,
                                  .width = b - a,
                                  .height = 2.5,
                                  .colour = PictureColour::kBandEdge});
  }
  for (const int bound : panel.bound_marks) {
    LineShape line = Line({plot.X(bound), plot.y0}, {plot.X(bound), plot.Bottom()},
                          PictureColour::kBandEdge, 1, look.caps);
    line.dashes = {3, 2};
    shapes.emplace_back(std::move(line));
  }
}

// Both years' curves, or "無資料" for a year without examinees.
void AppendCurves(std::vector<PictureShape>& shapes, const PanelLook& look, const Plot& plot,
                  const PlacePicture& picture, const PlacePanel& panel) {
  for (const auto& [shares, colour] :
       {std::pair{&panel.last_year_shares, PictureColour::kLastYear},
        std::pair{&panel.this_year_shares, PictureColour::kThisYear}}) {
    if (shares->empty()) {
      shapes.emplace_back(TextAt({plot.x0 + plot.width / 2, plot.y0 + plot.height / 2},
                                 picture.no_data, look.no_data_size, colour, TextAnchor::kMiddle));
      continue;
    }
    PolylineShape curve{
        .points = {}, .colour = colour, .width = look.curve_width, .cap = look.caps};
    curve.points.reserve(shares->size());
    for (std::size_t score = 0; score < shares->size(); ++score) {
      curve.points.push_back({plot.X(static_cast<double>(score)), plot.Y((*shares)[score])});
    }
    shapes.emplace_back(std::move(curve));
  }
}

// The candidate's score: a line across the plot, a dot on this year's
// curve, and its share written above the plot area, never on a curve.
void AppendCandidate(std::vector<PictureShape>& shapes, const PanelLook& look,
                     const TextMeasurer& measurer, const Plot& plot, const PlacePanel& panel) {
  const double marker = plot.X(panel.marker_score);
  shapes.emplace_back(Line({marker, plot.y0 - 4}, {marker, plot.Bottom()},
                           PictureColour::kCandidate, look.candidate_width, look.caps));
  if (!panel.candidate_share) {
    return;
  }
  shapes.emplace_back(CircleShape{.centre = {marker, plot.Y(*panel.candidate_share)},
                                  .radius = look.dot_radius,
                                  .fill = PictureColour::kThisYear,
                                  .edge = PictureColour::kWhite,
                                  .edge_width = look.dot_edge_width});
  const double y = plot.y0 - 8;
  if (look.share_label_half_width > 0) {
    const double half = look.share_label_half_width;
    shapes.emplace_back(TextAt({std::clamp(marker, plot.x0 + half, plot.x0 + plot.width - half), y},
                               panel.share_label, look.share_label_size, PictureColour::kThisYear,
                               TextAnchor::kMiddle));
    return;
  }
  const double width = measurer.Width(panel.share_label, look.share_label_size, false);
  const double x = std::clamp(marker - width / 2, plot.x0, plot.x0 + plot.width - width);
  shapes.emplace_back(
      TextAt({x, y}, panel.share_label, look.share_label_size, PictureColour::kThisYear));
}

// The lines of `fitted` from the baseline `at` down, each anchored at `anchor`.
void AppendLines(std::vector<PictureShape>& shapes, PicturePoint at, const FittedLines& fitted,
                 bool bold, PictureColour colour, TextAnchor anchor) {
  for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
    TextShape line = TextAt({at.x, at.y + fitted.line_height * static_cast<double>(i)},
                            fitted.lines[i], fitted.size, colour, anchor);
    line.bold = bold;
    shapes.emplace_back(std::move(line));
  }
}

// The legend in the place from `corner` down to kPanelsBottom.
void AppendLegend(std::vector<PictureShape>& shapes, const TextMeasurer& measurer,
                  PicturePoint corner, const PlacePicture& picture) {
  const double left = corner.x;
  double y = corner.y + 18;
  TextShape heading = TextAt({left + 4, y}, picture.legend_heading, 12, PictureColour::kText);
  heading.bold = true;
  shapes.emplace_back(std::move(heading));
  y += 22;
  const auto line_entry = [&](PictureColour colour, double width, const std::string& caption) {
    shapes.emplace_back(
        Line({left + 6, y - 3.5}, {left + 34, y - 3.5}, colour, width, PrintedPanelLook().caps));
    shapes.emplace_back(
        TextAt({left + 40, y}, caption,
               FittingSize(measurer, caption, kPanelWidth - 44, kCaptionSize, false, 6),
               PictureColour::kText));
    y += 18;
  };
  line_entry(PictureColour::kThisYear, 1.6, picture.this_year_caption);
  line_entry(PictureColour::kLastYear, 1.6, picture.last_year_caption);
  line_entry(PictureColour::kCandidate, 1.2, picture.candidate_caption);
  shapes.emplace_back(RectShape{.x = left + 6,
                                .y = y - 10,
                                .width = 28,
                                .height = 10,
                                .colour = PictureColour::kBand,
                                .opacity = kBandOpacity});
  shapes.emplace_back(
      TextAt({left + 40, y}, picture.band_caption, kCaptionSize, PictureColour::kText));
  y += 28;
  const double width = kPanelWidth - 10;
  for (const std::string& line : {picture.weighted_total_text, picture.summary_text}) {
    shapes.emplace_back(TextAt({left + 4, y}, line,
                               FittingSize(measurer, line, width, 11, false, 8),
                               PictureColour::kText));
    y += 20;
  }
  // The group as long as it is, in the room left.
  AppendLines(
      shapes, {left + 4, y},
      FitLines(measurer, picture.group_line, width, kPanelsBottom - y, kCaptionSize, false, 8),
      false, PictureColour::kMuted, TextAnchor::kStart);
}

// The title, the name and the subtitle; returns the baseline of the
// subtitle. Lines of a heading that does not fit on one line each start
// nearer the top margin and push the panels down.
double AppendPageHeading(std::vector<PictureShape>& shapes, const TextMeasurer& measurer,
                         const PlacePicture& picture) {
  const double middle = kA4Width / 2;
  const double width = kA4Width - 2 * kMargin;
  const FittedLines title =
      FitLines(measurer, picture.title, width, kTitleHeight, kTitleSize, true, kTitleSmallest);
  FittedLines name;
  if (!picture.name_line.empty()) {
    name =
        FitLines(measurer, picture.name_line, width, kNameHeight, kNameSize, false, kNameSmallest);
  }
  const bool wrapped = title.lines.size() > 1 || name.lines.size() > 1;
  double y = wrapped ? kMargin + title.size : 58;
  AppendLines(shapes, {middle, y}, title, true, PictureColour::kText, TextAnchor::kMiddle);
  y += title.Spread() + 20;
  if (!name.lines.empty()) {
    AppendLines(shapes, {middle, y}, name, false, PictureColour::kText, TextAnchor::kMiddle);
    y += name.Spread() + 16;
  }
  shapes.emplace_back(TextAt({middle, y}, picture.subtitle, kCaptionSize, PictureColour::kMuted,
                             TextAnchor::kMiddle));
  return y;
}

constexpr PanelLook kPrinted{
    .width = kPanelWidth,
    .caps = LineCap::kSquare,
    .plot_left = 46,
    .plot_right = 12,
    .plot_top = 46,
    .plot_bottom = 44,
    .heading = true,
    .axis_text = 9,
    .share_label_dy = 3,
    .score_label_dy = 13,
    .score_caption_dy = 26,
    .share_caption_x = 10,
    .base_width = 0.8,
    .grid_width = 0.5,
    .axis_width = 0.8,
    .band_minimum_width = 5,
    .curve_width = 1.6,
    .no_data_size = kCaptionSize,
    .candidate_width = 1.2,
    .dot_radius = 3.4,
    .dot_edge_width = 0.8,
    .share_label_size = 9,
    .share_label_half_width = 0,
};

constexpr PanelLook kScreen{
    .width = 320,
    .caps = LineCap::kButt,
    .plot_left = 64,
    .plot_right = 16,
    .plot_top = 36,
    .plot_bottom = 46,
    .heading = false,
    .axis_text = 15,
    .share_label_dy = 5,
    .score_label_dy = 18,
    .score_caption_dy = 40,
    .share_caption_x = 13,
    .base_width = 1,
    .grid_width = 0.6,
    .axis_width = 1,
    .band_minimum_width = 3,
    .curve_width = 1.8,
    .no_data_size = 15,
    .candidate_width = 1.3,
    .dot_radius = 4,
    .dot_edge_width = 1,
    .share_label_size = 15,
    .share_label_half_width = 50,
};

// Measures nothing: for a look that measures no text.
class NoMeasurer final : public TextMeasurer {
 public:
  [[nodiscard]] double Width(std::string_view, double, bool) const override { return 0; }
  [[nodiscard]] std::vector<std::string> BrokenLines(std::string_view text, double, double,
                                                     bool) const override {
    return {std::string(text)};
  }
};

}  // namespace

const PanelLook& PrintedPanelLook() {
  return kPrinted;
}

const PanelLook& ScreenPanelLook() {
  return kScreen;
}

void AppendPanel(std::vector<PictureShape>& shapes, const PanelLook& look,
                 const TextMeasurer& measurer, PicturePoint corner, double height,
                 const PlacePicture& picture, const PlacePanel& panel) {
  const Plot plot{.left = corner.x,
                  .x0 = corner.x + look.plot_left,
                  .y0 = corner.y + look.plot_top,
                  .width = look.width - look.plot_left - look.plot_right,
                  .height = height - look.plot_top - look.plot_bottom};
  if (look.heading) {
    AppendHeading(shapes, look, measurer, corner, panel);
  }
  AppendAxes(shapes, look, plot, picture);
  AppendBand(shapes, look, plot, panel);
  AppendCurves(shapes, look, plot, picture, panel);
  AppendCandidate(shapes, look, measurer, plot, panel);
}

Picture PlacePage(const PlacePicture& picture, const TextMeasurer& measurer) {
  Picture page{.width = kA4Width, .height = kA4Height, .title = picture.title, .shapes = {}};
  std::vector<PictureShape>& shapes = page.shapes;
  const double subtitle = AppendPageHeading(shapes, measurer, picture);
  const double panels_top = std::max(kPanelsTop, subtitle + 18);
  const double panel_height = (kPanelsBottom - panels_top) / 3;
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    const PicturePoint corner{kMargin + static_cast<double>(k % 2) * kPanelWidth,
                              panels_top + static_cast<double>(k / 2) * panel_height};
    AppendPanel(shapes, kPrinted, measurer, corner, panel_height, picture, picture.panels[k]);
  }
  AppendLegend(shapes, measurer, {kMargin + kPanelWidth, panels_top + 2 * panel_height + 10},
               picture);
  TextShape foot = TextAt({kA4Width / 2, kA4Height - 30}, picture.foot, 10.5, PictureColour::kText,
                          TextAnchor::kMiddle);
  foot.bold = true;
  shapes.emplace_back(std::move(foot));
  return page;
}

Picture ScreenPanel(const PlacePicture& picture, const PlacePanel& panel) {
  Picture shown{
      .width = kScreen.width, .height = kScreenPanelHeight, .title = panel.heading, .shapes = {}};
  AppendPanel(shown.shapes, kScreen, NoMeasurer(), {0, 0}, kScreenPanelHeight, picture, panel);
  return shown;
}

}  // namespace tesselin
