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

#include "draw/drawing.h"

namespace tesselin::painting {

// Every page is painted in points (1/72 inch) on an A4 sheet, upright.
inline constexpr double kPageWidth = 595.276;
inline constexpr double kPageHeight = 841.89;
// PNG pictures have this many pixels per point: 144 dpi.
inline constexpr double kPngScale = 2;

// UTF-8 text as a QString.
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

// Renders `page_count` pages painted by `paint` (given a painter in points on
// a white A4 page, and the page's index) to the bytes of one file. SVG and
// PNG hold the first page only. Returns nullopt when the file cannot be made,
// and for SVG in a build without Qt Svg.
std::optional<std::string> RenderPages(PictureFormat format, int page_count,
                                       const std::string& title,
                                       const std::function<void(QPainter&, int)>& paint);

}  // namespace tesselin::painting
