#pragma once

// The painting shared by every picture: page size, faces, text, the painting
// of a Picture (core/picture.h) and the rendering of painted pages to PNG
// and PDF. Used inside draw/ only.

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

#include "core/picture.h"
#include "core/text_fitting.h"
#include "draw/drawing.h"

namespace tesselin::painting {

// Every page is painted in points (1/72 inch) on an A4 sheet, upright.
inline constexpr double kPageWidth = kA4Width;
inline constexpr double kPageHeight = kA4Height;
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

// How Face measures and breaks text, for the core's layout of a page
// (core/text_fitting.h): the widths of TextWidth, the lines of QTextLayout
// (WrapAtWordBoundaryOrAnywhere). Texts are shown as Text shows them.
class FaceMeasurer final : public TextMeasurer {
 public:
  [[nodiscard]] double Width(std::string_view text, double size, bool bold) const override;
  [[nodiscard]] std::vector<std::string> BrokenLines(std::string_view text, double width,
                                                     double size, bool bold) const override;
};

// FittingSize (core/text_fitting.h) of `text` in Face, from style.points
// and style.bold.
double FittingSize(std::string_view text, double width, const TextStyle& style, double smallest);

// FitLines (core/text_fitting.h) of `text` in Face, from style.points and
// style.bold.
FittedLines FitLines(std::string_view text, double width, double height, const TextStyle& style,
                     double single_line_smallest);

// Paints the lines of `fitted`, the first with its baseline at `at`, each
// anchored as `style` says, at the size of `fitted`.
void DrawLines(QPainter& painter, QPointF at, const FittedLines& fitted, const TextStyle& style);

// Paints the shapes of `picture` in order, in its units.
void PaintPicture(QPainter& painter, const Picture& picture);

// Renders `page_count` pages painted by `paint` (given a painter in points on
// a white A4 page, and the page's index) to the bytes of one PNG or PDF file.
// PNG holds the first page only. Returns nullopt when the file cannot be
// made, and for SVG, which is written from a Picture (core/picture_svg.h)
// and never painted.
std::optional<std::string> RenderPages(PictureFormat format, int page_count,
                                       const std::string& title,
                                       const std::function<void(QPainter&, int)>& paint);

}  // namespace tesselin::painting
