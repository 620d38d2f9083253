#include "draw/plot_picture.h"

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>

#include <algorithm>

#include "core/picture_colours.h"
#include "core/place_picture.h"
#include "draw/painting.h"
#include "runtime/numbers.h"

namespace tesselin {
namespace {

using painting::Anchor;
using painting::DrawText;
using painting::Text;
using painting::TextStyle;

QColor Colour(PictureColour role) {
  const Rgb colour = ColourOf(role);
  return {colour.red, colour.green, colour.blue};
}

const QColor kThisYearColour = Colour(PictureColour::kThisYear);
const QColor kLastYearColour = Colour(PictureColour::kLastYear);
const QColor kBandColour = Colour(PictureColour::kBand);
const QColor kBandEdgeColour = Colour(PictureColour::kBandEdge);
const QColor kCandidateColour = Colour(PictureColour::kCandidate);
const QColor kAxisColour = Colour(PictureColour::kAxis);
const QColor kGridColour = Colour(PictureColour::kGrid);
const QColor kMutedColour = Colour(PictureColour::kMuted);

// The page: a heading, then two columns of panels in three rows; the sixth
// place holds the legend; the line at the foot. The panels start at
// kPanelsTop, or lower when the heading needs more lines than three.
constexpr double kMargin = 36;
constexpr double kPanelsTop = 112;
constexpr double kPanelsBottom = 792;
constexpr double kPanelWidth = (painting::kPageWidth - 2 * kMargin) / 2;
// The plot area inside a panel.
constexpr double kPlotLeft = 46;
constexpr double kPlotRight = 12;
constexpr double kPlotTop = 46;
constexpr double kPlotBottom = 44;
constexpr double kPlotWidth = kPanelWidth - kPlotLeft - kPlotRight;

// The heading: the title on one line at 15 pt down to 9 pt, the name at 12
// pt down to 8 pt; a longer one is broken into lines that take at most three
// lines of the title's full size, two of the name's.
const TextStyle kTitleStyle{.points = 15, .bold = true, .anchor = Anchor::kMiddle};
constexpr double kTitleSmallest = 9;
constexpr double kTitleHeight = 3 * 15 * 1.25;
const TextStyle kNameStyle{.points = 12, .anchor = Anchor::kMiddle};
constexpr double kNameSmallest = 8;
constexpr double kNameHeight = 2 * 12 * 1.25;

constexpr double kAxisPoints = 9;
constexpr double kBandMinimumWidth = 5;
constexpr double kCaptionPoints = 9.5;

QColor BandFill() {
  QColor fill = kBandColour;
  fill.setAlphaF(static_cast<float>(kBandOpacity));
  return fill;
}

void DrawPanel(QPainter& painter, double left, double top, double height,
               const PlacePicture& picture, const PlacePanel& panel) {
  const double x0 = left + kPlotLeft;
  const double y0 = top + kPlotTop;
  const double plot_height = height - kPlotTop - kPlotBottom;
  const auto x_of = [&](double score) { return x0 + kPlotWidth * score / kTopPossibleScore; };
  const auto y_of = [&](double share) { return y0 + plot_height * (1 - share); };

  DrawText(painter, {left + 4, top + 18}, Text(panel.heading), {.points = 12, .bold = true});
  const TextStyle caption_style{.points = kCaptionPoints};
  const double caption_width = kPanelWidth - 40;
  DrawText(painter, {left + 36, top + 18}, Text(panel.caption),
           {.points = painting::FittingSize(Text(panel.caption), caption_width, caption_style, 8)});

  // Grid, axes and their labels, all outside the plot area.
  const TextStyle axis_style{.points = kAxisPoints, .colour = kMutedColour, .anchor = Anchor::kEnd};
  for (const AxisMark& mark : picture.share_marks) {
    const bool base = mark.at == 0;
    painter.setPen(QPen(base ? kAxisColour : kGridColour, base ? 0.8 : 0.5));
    painter.drawLine(QPointF(x0, y_of(mark.at)), QPointF(x0 + kPlotWidth, y_of(mark.at)));
    DrawText(painter, {x0 - 4, y_of(mark.at) + 3}, Text(mark.text), axis_style);
  }
  TextStyle tick_style = axis_style;
  tick_style.anchor = Anchor::kMiddle;
  for (const AxisMark& mark : picture.score_marks) {
    painter.setPen(QPen(kAxisColour, 0.8));
    painter.drawLine(QPointF(x_of(mark.at), y0 + plot_height),
                     QPointF(x_of(mark.at), y0 + plot_height + 3));
    DrawText(painter, {x_of(mark.at), y0 + plot_height + 13}, Text(mark.text), tick_style);
  }
  painter.setPen(QPen(kAxisColour, 0.8));
  painter.drawLine(QPointF(x0, y0), QPointF(x0, y0 + plot_height));
  DrawText(painter, {x0 + kPlotWidth / 2, y0 + plot_height + 26}, Text(picture.score_axis_caption),
           tick_style);
  painter.save();
  painter.translate(left + 10, y0 + plot_height / 2);
  painter.rotate(-90);
  DrawText(painter, {0, 0}, Text(picture.share_axis_caption), tick_style);
  painter.restore();

  // The last-year bounds: the band, edged at each bound.
  painter.setPen(Qt::NoPen);
  if (panel.band) {
    double a = x_of((*panel.band)[0]);
    double b = x_of((*panel.band)[1]);
    // Never narrower than kBandMinimumWidth, so that a band of one score
    // stays plain to see on paper; it stays inside the plot area.
    if (b - a < kBandMinimumWidth) {
      const double centre = std::clamp((a + b) / 2, x0 + kBandMinimumWidth / 2,
                                       x0 + kPlotWidth - kBandMinimumWidth / 2);
      a = centre - kBandMinimumWidth / 2;
      b = centre + kBandMinimumWidth / 2;
    }
    painter.fillRect(QRectF(a, y0, b - a, plot_height), BandFill());
    // The same band as a bar under the score axis.
    painter.fillRect(QRectF(a, y0 + plot_height + 0.5, b - a, 2.5), kBandEdgeColour);
  }
  for (const int bound : panel.bound_marks) {
    QPen pen(kBandEdgeColour, 1);
    pen.setDashPattern({3, 2});
    painter.setPen(pen);
    painter.drawLine(QPointF(x_of(bound), y0), QPointF(x_of(bound), y0 + plot_height));
  }

  // Both years' curves.
  for (const auto& [shares, colour] : {std::pair{&panel.last_year_shares, kLastYearColour},
                                       std::pair{&panel.this_year_shares, kThisYearColour}}) {
    QPolygonF points;
    for (std::size_t score = 0; score < shares->size(); ++score) {
      points << QPointF(x_of(static_cast<double>(score)), y_of((*shares)[score]));
    }
    if (points.isEmpty()) {
      DrawText(painter, {x0 + kPlotWidth / 2, y0 + plot_height / 2}, Text(picture.no_data),
               {.points = kCaptionPoints, .colour = colour, .anchor = Anchor::kMiddle});
      continue;
    }
    QPen pen(colour, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points);
  }

  // The candidate's score: a line across the plot, a dot on this year's
  // curve, and its share written above the plot area, never on a curve.
  const double marker = panel.marker_score;
  painter.setPen(QPen(kCandidateColour, 1.2));
  painter.drawLine(QPointF(x_of(marker), y0 - 4), QPointF(x_of(marker), y0 + plot_height));
  if (panel.candidate_share) {
    painter.setPen(QPen(Qt::white, 0.8));
    painter.setBrush(kThisYearColour);
    painter.drawEllipse(QPointF(x_of(marker), y_of(*panel.candidate_share)), 3.4, 3.4);
    painter.setBrush(Qt::NoBrush);
    const QString label = Text(panel.share_label);
    const TextStyle label_style{.points = kAxisPoints, .colour = kThisYearColour};
    const double width = painting::TextWidth(label, label_style.points);
    const double x = std::clamp(x_of(marker) - width / 2, x0, x0 + kPlotWidth - width);
    DrawText(painter, {x, y0 - 8}, label, label_style);
  }
}

// The legend in the place from `top` down to kPanelsBottom.
void DrawLegend(QPainter& painter, double left, double top, const PlacePicture& picture) {
  double y = top + 18;
  DrawText(painter, {left + 4, y}, Text(picture.legend_heading), {.points = 12, .bold = true});
  y += 22;
  const TextStyle entry_style{.points = kCaptionPoints};
  const auto line_entry = [&](const QColor& colour, double width, const std::string& caption) {
    painter.setPen(QPen(colour, width));
    painter.drawLine(QPointF(left + 6, y - 3.5), QPointF(left + 34, y - 3.5));
    const QString text = Text(caption);
    DrawText(painter, {left + 40, y}, text,
             {.points = painting::FittingSize(text, kPanelWidth - 44, entry_style, 6)});
    y += 18;
  };
  line_entry(kThisYearColour, 1.6, picture.this_year_caption);
  line_entry(kLastYearColour, 1.6, picture.last_year_caption);
  line_entry(kCandidateColour, 1.2, picture.candidate_caption);
  painter.fillRect(QRectF(left + 6, y - 10, 28, 10), BandFill());
  DrawText(painter, {left + 40, y}, Text(picture.band_caption), entry_style);
  y += 28;
  const TextStyle result_style{.points = 11};
  const double width = kPanelWidth - 10;
  for (const std::string& line : {picture.weighted_total_text, picture.summary_text}) {
    const QString text = Text(line);
    DrawText(painter, {left + 4, y}, text,
             {.points = painting::FittingSize(text, width, result_style, 8)});
    y += 20;
  }
  // The group as long as it is, in the room left.
  const TextStyle group_style{.points = kCaptionPoints, .colour = kMutedColour};
  painting::DrawLines(
      painter, {left + 4, y},
      painting::FitLines(Text(picture.group_line), width, kPanelsBottom - y, group_style, 8),
      group_style);
}

void DrawPlotPage(QPainter& painter, const PlacePicture& picture) {
  const double middle = painting::kPageWidth / 2;
  const double width = painting::kPageWidth - 2 * kMargin;
  // The heading: the title, the name, a line on the curves; lines of a
  // heading that does not fit on one line each start nearer the top margin
  // and push the panels down.
  const painting::FittedLines title =
      painting::FitLines(Text(picture.title), width, kTitleHeight, kTitleStyle, kTitleSmallest);
  painting::FittedLines name;
  if (!picture.name_line.empty()) {
    name =
        painting::FitLines(Text(picture.name_line), width, kNameHeight, kNameStyle, kNameSmallest);
  }
  const bool wrapped = title.lines.size() > 1 || name.lines.size() > 1;
  double y = wrapped ? kMargin + title.points : 58;
  painting::DrawLines(painter, {middle, y}, title, kTitleStyle);
  y += title.Spread() + 20;
  if (!name.lines.empty()) {
    painting::DrawLines(painter, {middle, y}, name, kNameStyle);
    y += name.Spread() + 16;
  }
  DrawText(painter, {middle, y}, Text(picture.subtitle),
           {.points = kCaptionPoints, .colour = kMutedColour, .anchor = Anchor::kMiddle});
  const double panels_top = std::max(kPanelsTop, y + 18);
  const double panel_height = (kPanelsBottom - panels_top) / 3;

  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    const double left = kMargin + static_cast<double>(k % 2) * kPanelWidth;
    const double top = panels_top + static_cast<double>(k / 2) * panel_height;
    DrawPanel(painter, left, top, panel_height, picture, picture.panels[k]);
  }
  DrawLegend(painter, kMargin + kPanelWidth, panels_top + 2 * panel_height + 10, picture);

  DrawText(painter, {middle, painting::kPageHeight - 30}, Text(picture.foot),
           {.points = 10.5, .bold = true, .anchor = Anchor::kMiddle});
}

}  // namespace

std::optional<std::string> RenderPlot(const PlotInput& input, PictureFormat format) {
  if (input.tables == nullptr) {
    return std::nullopt;
  }
  const PlacePicture picture =
      PlacePictureOf(input.group, input.last_year_part, input.this_year_part, input.name,
                     input.scores, *input.tables, input.result);
  return painting::RenderPages(format, 1, picture.title, [&picture](QPainter& painter, int) {
    DrawPlotPage(painter, picture);
  });
}

}  // namespace tesselin
