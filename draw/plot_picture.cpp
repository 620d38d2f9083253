#include "draw/plot_picture.h"

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>

#include <algorithm>
#include <charconv>

#include "draw/painting.h"
#include "runtime/numbers.h"

namespace tesselin {
namespace {

using painting::Anchor;
using painting::DrawText;
using painting::Text;
using painting::TextStyle;

const QColor kThisYearColour(0xc0, 0x39, 0x2b);
const QColor kLastYearColour(0x1f, 0x5f, 0xa8);
const QColor kBandColour(0xf3, 0x9c, 0x12);
const QColor kBandEdgeColour(0xb9, 0x77, 0x0e);
const QColor kCandidateColour(0x22, 0x22, 0x22);
const QColor kAxisColour(0x44, 0x44, 0x44);
const QColor kGridColour(0xdd, 0xdd, 0xdd);
const QColor kMutedColour(0x55, 0x55, 0x55);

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

// A share as a percentage with one decimal ("12.5%"); a share above 0 that
// would show as 0.0% shows as "0.1% 以內" instead, and one short of all that
// would show as 100.0% as "99.9% 以上".
std::string Percent(double share) {
  if (share > 0 && share < 0.0005) {
    return "0.1% 以內";
  }
  if (share < 1 && share >= 0.9995) {
    return "99.9% 以上";
  }
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, share * 100, std::chars_format::fixed, 1).ptr;
  return std::string(buffer, end) + "%";
}

// The share of a year's examinees at or above score `index`, or nullopt when
// the year has no examinee in the subject.
std::optional<double> Share(const CumulativeTable& table, int index) {
  const double total = table[0];
  if (!(total > 0)) {
    return std::nullopt;
  }
  return table[static_cast<std::size_t>(std::clamp(index, 0, kTopPossibleScore + 1))] / total;
}

// A bound as a caption: its number, or 找不到 when none was found.
std::string BoundText(const std::optional<int>& bound) {
  return bound ? WholeToText(*bound) : "找不到";
}

QColor BandFill() {
  QColor fill = kBandColour;
  fill.setAlphaF(0.45f);
  return fill;
}

bool OnAxis(const std::optional<int>& bound) {
  return bound && *bound >= 0 && *bound <= kTopPossibleScore;
}

struct Panel {
  double height = 0;
  Subject subject = Subject::Chinese;
  double score = 0;
  ScoreBounds bounds;
  const CumulativeTable* last = nullptr;
  const CumulativeTable* now = nullptr;
};

void DrawPanel(QPainter& painter, double left, double top, const Panel& panel) {
  const double x0 = left + kPlotLeft;
  const double y0 = top + kPlotTop;
  const double plot_height = panel.height - kPlotTop - kPlotBottom;
  const auto x_of = [&](double score) { return x0 + kPlotWidth * score / kTopPossibleScore; };
  const auto y_of = [&](double share) { return y0 + plot_height * (1 - share); };

  DrawText(painter, {left + 4, top + 18}, Text(SubjectCaption(panel.subject)),
           {.points = 12, .bold = true});
  std::string caption = "今年 " + DoubleToText(panel.score) + " 分，";
  if (!panel.bounds.lower && !panel.bounds.upper) {
    caption += "去年找不到相當分數";
  } else {
    caption +=
        "約為去年 " + BoundText(panel.bounds.lower) + " ~ " + BoundText(panel.bounds.upper) + " 分";
  }
  const TextStyle caption_style{.points = kCaptionPoints};
  const double caption_width = kPanelWidth - 40;
  DrawText(painter, {left + 36, top + 18}, Text(caption),
           {.points = painting::FittingSize(Text(caption), caption_width, caption_style, 8)});

  // Grid, axes and their labels, all outside the plot area.
  const TextStyle axis_style{.points = kAxisPoints, .colour = kMutedColour, .anchor = Anchor::kEnd};
  for (int step = 0; step <= 4; ++step) {
    const double share = step / 4.0;
    painter.setPen(QPen(step == 0 ? kAxisColour : kGridColour, step == 0 ? 0.8 : 0.5));
    painter.drawLine(QPointF(x0, y_of(share)), QPointF(x0 + kPlotWidth, y_of(share)));
    DrawText(painter, {x0 - 4, y_of(share) + 3}, Text(WholeToText(step * 25) + "%"), axis_style);
  }
  TextStyle tick_style = axis_style;
  tick_style.anchor = Anchor::kMiddle;
  for (int score = 0; score <= kTopPossibleScore; score += 20) {
    painter.setPen(QPen(kAxisColour, 0.8));
    painter.drawLine(QPointF(x_of(score), y0 + plot_height),
                     QPointF(x_of(score), y0 + plot_height + 3));
    DrawText(painter, {x_of(score), y0 + plot_height + 13}, Text(WholeToText(score)), tick_style);
  }
  painter.setPen(QPen(kAxisColour, 0.8));
  painter.drawLine(QPointF(x0, y0), QPointF(x0, y0 + plot_height));
  DrawText(painter, {x0 + kPlotWidth / 2, y0 + plot_height + 26}, Text("分數"), tick_style);
  painter.save();
  painter.translate(left + 10, y0 + plot_height / 2);
  painter.rotate(-90);
  DrawText(painter, {0, 0}, Text("該分數以上的人數比例"), tick_style);
  painter.restore();

  // The last-year bounds: a band over both bound scores and those between
  // them (half a score either side, so that a band of one score shows too),
  // edged at each bound.
  painter.setPen(Qt::NoPen);
  if (OnAxis(panel.bounds.lower) && OnAxis(panel.bounds.upper)) {
    double a = x_of(std::max(std::min(*panel.bounds.lower, *panel.bounds.upper) - 0.5, 0.0));
    double b = x_of(std::min(std::max(*panel.bounds.lower, *panel.bounds.upper) + 0.5,
                             static_cast<double>(kTopPossibleScore)));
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
  for (const std::optional<int>& bound : {panel.bounds.lower, panel.bounds.upper}) {
    if (OnAxis(bound)) {
      QPen pen(kBandEdgeColour, 1);
      pen.setDashPattern({3, 2});
      painter.setPen(pen);
      painter.drawLine(QPointF(x_of(*bound), y0), QPointF(x_of(*bound), y0 + plot_height));
    }
  }

  // Both years' curves.
  for (const auto& [table, colour] :
       {std::pair{panel.last, kLastYearColour}, std::pair{panel.now, kThisYearColour}}) {
    QPolygonF points;
    for (int score = 0; score <= kTopPossibleScore; ++score) {
      const std::optional<double> share = Share(*table, score);
      if (!share) {
        break;
      }
      points << QPointF(x_of(score), y_of(*share));
    }
    if (points.isEmpty()) {
      DrawText(painter, {x0 + kPlotWidth / 2, y0 + plot_height / 2}, Text("無資料"),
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
  const double clamped = std::clamp(panel.score, 0.0, static_cast<double>(kTopPossibleScore));
  painter.setPen(QPen(kCandidateColour, 1.2));
  painter.drawLine(QPointF(x_of(clamped), y0 - 4), QPointF(x_of(clamped), y0 + plot_height));
  if (const std::optional<double> share = Share(*panel.now, TableIndex(panel.score))) {
    painter.setPen(QPen(Qt::white, 0.8));
    painter.setBrush(kThisYearColour);
    painter.drawEllipse(QPointF(x_of(clamped), y_of(*share)), 3.4, 3.4);
    painter.setBrush(Qt::NoBrush);
    const QString label = Text("今年前 " + Percent(*share));
    const TextStyle label_style{.points = kAxisPoints, .colour = kThisYearColour};
    const double width = painting::TextWidth(label, label_style.points);
    const double x = std::clamp(x_of(clamped) - width / 2, x0, x0 + kPlotWidth - width);
    DrawText(painter, {x, y0 - 8}, label, label_style);
  }
}

// The legend in the place from `top` down to kPanelsBottom.
void DrawLegend(QPainter& painter, double left, double top, const PlotInput& input) {
  double y = top + 18;
  DrawText(painter, {left + 4, y}, Text("圖例"), {.points = 12, .bold = true});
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
  line_entry(kThisYearColour, 1.6, "今年（" + input.this_year_part + " 學年度）該分數以上的比例");
  line_entry(kLastYearColour, 1.6, "去年（" + input.last_year_part + " 學年度）該分數以上的比例");
  line_entry(kCandidateColour, 1.2, "你的分數（圓點在今年的曲線上）");
  painter.fillRect(QRectF(left + 6, y - 10, 28, 10), BandFill());
  DrawText(painter, {left + 40, y}, Text("去年相當分數：下限至上限"), entry_style);
  y += 28;
  const TextStyle result_style{.points = 11};
  const double width = kPanelWidth - 10;
  for (const std::string& line : {input.result.weighted_total_text, input.result.summary_text}) {
    const QString text = Text(line);
    DrawText(painter, {left + 4, y}, text,
             {.points = painting::FittingSize(text, width, result_style, 8)});
    y += 20;
  }
  // The group as long as it is, in the room left.
  const TextStyle group_style{.points = kCaptionPoints, .colour = kMutedColour};
  painting::DrawLines(
      painter, {left + 4, y},
      painting::FitLines(Text("學群：" + input.group), width, kPanelsBottom - y, group_style, 8),
      group_style);
}

std::string PlotTitle(const PlotInput& input) {
  return input.group + "：今年（" + input.this_year_part + " 學年度）成績在去年（" +
         input.last_year_part + " 學年度）的位置";
}

void DrawPlotPage(QPainter& painter, const PlotInput& input) {
  const double middle = painting::kPageWidth / 2;
  const double width = painting::kPageWidth - 2 * kMargin;
  // The heading: the title, the name, a line on the curves; lines of a
  // heading that does not fit on one line each start nearer the top margin
  // and push the panels down.
  const painting::FittedLines title =
      painting::FitLines(Text(PlotTitle(input)), width, kTitleHeight, kTitleStyle, kTitleSmallest);
  painting::FittedLines name;
  if (!input.name.empty()) {
    name = painting::FitLines(Text("考生：" + input.name), width, kNameHeight, kNameStyle,
                              kNameSmallest);
  }
  const bool wrapped = title.lines.size() > 1 || name.lines.size() > 1;
  double y = wrapped ? kMargin + title.points : 58;
  painting::DrawLines(painter, {middle, y}, title, kTitleStyle);
  y += title.Spread() + 20;
  if (!name.lines.empty()) {
    painting::DrawLines(painter, {middle, y}, name, kNameStyle);
    y += name.Spread() + 16;
  }
  DrawText(painter, {middle, y}, Text("曲線：各分數以上的人數占該年考生的比例；同名次即同比例"),
           {.points = kCaptionPoints, .colour = kMutedColour, .anchor = Anchor::kMiddle});
  const double panels_top = std::max(kPanelsTop, y + 18);
  const double panel_height = (kPanelsBottom - panels_top) / 3;

  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    Panel panel;
    panel.height = panel_height;
    panel.subject = subject;
    panel.score = input.scores[k];
    panel.bounds = input.result.bounds[k];
    panel.last = &input.tables->Table(ExamYear::LastYear, subject);
    panel.now = &input.tables->Table(ExamYear::ThisYear, subject);
    const double left = kMargin + static_cast<double>(k % 2) * kPanelWidth;
    const double top = panels_top + static_cast<double>(k / 2) * panel_height;
    DrawPanel(painter, left, top, panel);
  }
  DrawLegend(painter, kMargin + kPanelWidth, panels_top + 2 * panel_height + 10, input);

  DrawText(painter, {middle, painting::kPageHeight - 30}, Text("試算結果，僅供參考"),
           {.points = 10.5, .bold = true, .anchor = Anchor::kMiddle});
}

}  // namespace

std::optional<std::string> RenderPlot(const PlotInput& input, PictureFormat format) {
  if (input.tables == nullptr) {
    return std::nullopt;
  }
  return painting::RenderPages(format, 1, PlotTitle(input),
                               [&input](QPainter& painter, int) { DrawPlotPage(painter, input); });
}

}  // namespace tesselin
