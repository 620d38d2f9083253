#pragma once

// The painting helpers shared by every picture: page size, faces, text and
// the rendering of painted pages to each kind of file. Used inside draw/ only.

#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/drawing.h"

namespace tesselin::painting {

// Every page is painted in points (1/72 inch) on an A4 sheet, upright.
inline constexpr double kPageWidth = 595.276;
inline constexpr double kPageHeight = 841.89;
// PNG pictures have this many pixels per point: 144 dpi.
inline constexpr double kPngScale = 2;

// UTF-8 text as a QString, as a page shows it: a control character that
// would show nothing (and that XML cannot hold) is shown by its picture, the
// C0 controls U+0000 to U+001F as U+2400 to U+241F (␀ … ␟) and U+007F as
// U+2421 (␡); the C1 controls U+0080 to U+009F, U+FFFE, U+FFFF and bytes that
// are not UTF-8 become U+FFFD (�).
QString Text(std::string_view utf8);

// The Traditional Chinese face at `points` size: AR PL UMing TW, then the
// Noto CJK faces, then the Windows faces 新細明體 and Microsoft JhengHei.
QFont Face(double points, bool bold = false);

// The width in points of `text` in Face(points, bold).
double TextWidth(const QString& text, double points, bool bold = false);

enum class Anchor { kStart, kMiddle, kEnd };

struct TextStyle {
  double points = 9;
  QColor colour = QColor(0x22, 0x22, 0x22);
  bool bold = false;
  Anchor anchor = Anchor::kStart;
};

// Paints `text` with its baseline at `at` (points), anchored at its start,
// middle or end.
void DrawText(QPainter& painter, QPointF at, const QString& text, const TextStyle& style);

// The largest size, from style.points down to `smallest` in steps of half a
// point, at which `text` fits in `width` points.
double FittingSize(const QString& text, double width, const TextStyle& style, double smallest);

// A text laid out in lines at one size.
struct FittedLines {
  double points = 0;       // the size of every line
  double line_height = 0;  // from one baseline to the next: 1.25 times the size
  std::vector<QString> lines;
  // From the first baseline to the last.
  [[nodiscard]] double Spread() const;
};

// `text` laid out to fit in `width` points, whatever its length: on one line
// at FittingSize(text, width, style, single_line_smallest) when it fits
// there; otherwise broken into lines (between words, and inside a word too
// long for a line, as Unicode's line breaking allows) at the largest size,
// from style.points down in steps of half a point, at which every line fits
// and the lines take at most `height` points (their number times
// line_height), or half a point when none does.
FittedLines FitLines(const QString& text, double width, double height, const TextStyle& style,
                     double single_line_smallest);

// Paints the lines of `fitted`, the first with its baseline at `at`, each
// anchored as `style` says, at the size of `fitted`.
void DrawLines(QPainter& painter, QPointF at, const FittedLines& fitted, const TextStyle& style);

// Renders `page_count` pages painted by `paint` (given a painter in points on
// a white A4 page, and the page's index) to the bytes of one file. SVG and
// PNG hold the first page only. Returns nullopt when the file cannot be made,
// and for SVG in a build without Qt Svg.
std::optional<std::string> RenderPages(PictureFormat format, int page_count,
                                       const std::string& title,
                                       const std::function<void(QPainter&, int)>& paint);

}  // namespace tesselin::painting
