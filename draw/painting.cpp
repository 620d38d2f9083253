/*
 * Paints text and shapes with Qt and renders whole pages to PNG or PDF bytes. Callers work in
 * points: RenderPages opens the device, PaintPage scales the painter to it, and the caller's
 * function draws on top. Strings pass through Text before they are measured, broken or painted,
 * and widths come from the same Face that paints them, so a layout made through FaceMeasurer
 * matches what appears on the page.
 */
#include "draw/painting.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include <cmath>
#include <type_traits>
#include <variant>

namespace tesselin::painting {
namespace {

// Fonts are sized in tenths of a point, so that a whole pixel size gives
// sizes such as 9.5 pt; text is painted with the painter scaled to match.
constexpr double kFontUnitsPerPoint = 10;

void PaintPage(QPainter& painter, double scale, int page,
               const std::function<void(QPainter&, int)>& paint) {
  // The matching restore drops the scale and whatever `paint` changed, so each page starts from
  // the same painter state.
  painter.save();
  painter.scale(scale, scale);
  painter.fillRect(QRectF(0, 0, kPageWidth, kPageHeight), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paint(painter, page);
  painter.restore();
}

}  // namespace

QString Text(std::string_view utf8) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Each unit is replaced by exactly one other, so the length stays the same. A tab, U+0009,
  // becomes U+2409.
  for (QChar& c : text) {
    const char16_t unit = c.unicode();
    if (unit < 0x20) {
      c = QChar(static_cast<char16_t>(0x2400 + unit));  // ␀ to ␟
    } else if (unit == 0x7F) {
      c = QChar(u'\u2421');  // ␡
    } else if ((unit >= 0x80 && unit <= 0x9F) || unit == 0xFFFE || unit == 0xFFFF) {
      c = QChar(QChar::ReplacementCharacter);
    }
  }
  return text;
}

QFont Face(double points, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Sans CJK TC"),
                    QStringLiteral("Noto Serif CJK TC"), QStringLiteral("PMingLiU"),
                    QString::fromUtf8("新細明體"), QStringLiteral("Microsoft JhengHei")});
  // setPixelSize takes a whole number: 9.5 points become 95 pixels, and anything finer than a
  // tenth of a point is rounded away. The half-unit steps of the fitting functions therefore stay
  // exact.
  font.setPixelSize(static_cast<int>(std::lround(points * kFontUnitsPerPoint)));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

double TextWidth(const QString& text, double points, bool bold) {
  // The face is ten times too large, so its advance is divided back into points.
  return QFontMetricsF(Face(points, bold)).horizontalAdvance(text) / kFontUnitsPerPoint;
}

void DrawText(QPainter& painter, QPointF at, const QString& text, const TextStyle& style) {
  double x = at.x();
  if (style.anchor != Anchor::kStart) {
    const double width = TextWidth(text, style.points, style.bold);
    // x becomes the left end of the text, where drawText starts: a text 40 wide placed at 100
    // starts at 80 when centred and at 60 when anchored at its end.
    x -= style.anchor == Anchor::kMiddle ? width / 2 : width;
  }
  painter.save();
  // Shrinks the enlarged face back to its size in points. The position is multiplied by the same
  // factor below, or the text would land at a tenth of its coordinates. restore() undoes the
  // scale, font and pen together.
  painter.scale(1 / kFontUnitsPerPoint, 1 / kFontUnitsPerPoint);
  painter.setFont(Face(style.points, style.bold));
  painter.setPen(style.colour);
  painter.drawText(QPointF(x * kFontUnitsPerPoint, at.y() * kFontUnitsPerPoint), text);
  painter.restore();
}

namespace {

// `text` broken into lines at most `width` points wide at `points` where
// QTextLayout breaks them, each line trimmed.
std::vector<std::string> LayoutLines(const QString& text, double width, double points, bool bold) {
  QTextLayout layout(text, Face(points, bold));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<std::string> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width is given in the units of the enlarged face. It must be set before the line's range
    // is read and the next line is created, since this is what decides how much text the line
    // takes.
    line.setLineWidth(width * kFontUnitsPerPoint);
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed().toStdString());
  }
  layout.endLayout();
  return lines;
}

QColor Colour(PictureColour role) {
  const Rgb colour = ColourOf(role);
  return {colour.red, colour.green, colour.blue};
}

QPen Pen(PictureColour colour, double width, LineCap cap) {
  QPen pen(Colour(colour), width);
  pen.setCapStyle(cap == LineCap::kSquare ? Qt::SquareCap : Qt::FlatCap);
  return pen;
}

Anchor AnchorOf(TextAnchor anchor) {
  switch (anchor) {
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case TextAnchor::kStart:
      break;
    case TextAnchor::kMiddle:
      return Anchor::kMiddle;
    case TextAnchor::kEnd:
      return Anchor::kEnd;
  }
  return Anchor::kStart;
}

void Paint(QPainter& painter, const LineShape& line) {
  QPen pen = Pen(line.colour, line.width, line.cap);
  if (!line.dashes.empty()) {
    // Qt reads dash lengths in multiples of the pen's width, not in points: a dash of 4 with a pen
    // 0.5 wide is 2 points long.
    pen.setDashPattern(QList<qreal>(line.dashes.begin(), line.dashes.end()));
  }
  painter.setPen(pen);
  painter.drawLine(QPointF(line.from.x, line.from.y), QPointF(line.to.x, line.to.y));
}

void Paint(QPainter& painter, const PolylineShape& polyline) {
  QPolygonF points;
  for (const PicturePoint& point : polyline.points) {
    points << QPointF(point.x, point.y);
  }
  QPen pen = Pen(polyline.colour, polyline.width, polyline.cap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(points);
}

void Paint(QPainter& painter, const RectShape& rect) {
  QColor fill = Colour(rect.colour);
  if (rect.opacity != 1) {
    fill.setAlphaF(static_cast<float>(rect.opacity));
  }
  // fillRect draws no outline, so the pen left by an earlier shape does not show.
  painter.fillRect(QRectF(rect.x, rect.y, rect.width, rect.height), fill);
}

void Paint(QPainter& painter, const CircleShape& circle) {
  painter.setPen(QPen(Colour(circle.edge), circle.edge_width));
  painter.setBrush(Colour(circle.fill));
  painter.drawEllipse(QPointF(circle.centre.x, circle.centre.y), circle.radius, circle.radius);
  // The painter's state carries over from shape to shape, so the fill is cleared for whatever is
  // painted next.
  painter.setBrush(Qt::NoBrush);
}

void Paint(QPainter& painter, const TextShape& text) {
  const TextStyle style{.points = text.size,
                        .colour = Colour(text.colour),
                        .bold = text.bold,
                        .anchor = AnchorOf(text.anchor)};
  if (text.rotation == 0) {
    DrawText(painter, {text.at.x, text.at.y}, Text(text.text), style);
    return;
  }
  painter.save();
  // Moving the origin to the anchor point first makes the text turn about that point; it is then
  // drawn at 0, 0. Qt turns clockwise for positive degrees.
  painter.translate(text.at.x, text.at.y);
  painter.rotate(text.rotation);
  DrawText(painter, {0, 0}, Text(text.text), style);
  painter.restore();
}

}  // namespace

double FaceMeasurer::Width(std::string_view text, double size, bool bold) const {
  return TextWidth(Text(text), size, bold);
}

std::vector<std::string> FaceMeasurer::BrokenLines(std::string_view text, double width, double size,
                                                   bool bold) const {
  return LayoutLines(Text(text), width, size, bold);
}

double FittingSize(std::string_view text, double width, const TextStyle& style, double smallest) {
  return tesselin::FittingSize(FaceMeasurer(), text, width, style.points, style.bold, smallest);
}

FittedLines FitLines(std::string_view text, double width, double height, const TextStyle& style,
                     double single_line_smallest) {
  return tesselin::FitLines(FaceMeasurer(), text, width, height, style.points, style.bold,
                            single_line_smallest);
}

void DrawLines(QPainter& painter, QPointF at, const FittedLines& fitted, const TextStyle& style) {
  TextStyle sized = style;
  // The fitted size replaces the one in `style`, which was only where the fitting started.
  sized.points = fitted.size;
  for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
    // With a first baseline at 100 and a line height of 12.5, the next ones are at 112.5 and 125.
    DrawText(painter, {at.x(), at.y() + fitted.line_height * static_cast<double>(i)},
             Text(fitted.lines[i]), sized);
  }
}

void PaintPicture(QPainter& painter, const Picture& picture) {
  for (const PictureShape& shape : picture.shapes) {
    // The shape's type picks the Paint overload, so a type added to the variant needs an overload
    // of its own. Later shapes cover earlier ones.
    std::visit([&painter](const auto& one) { Paint(painter, one); }, shape);
  }
}

std::optional<std::string> RenderPages(PictureFormat format, int page_count,
                                       const std::string& title,
                                       const std::function<void(QPainter&, int)>& paint) {
  QByteArray bytes;
  // The buffer writes into `bytes`, which is declared first so that it outlives the buffer.
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) {
    return std::nullopt;
  }
  switch (format) {
    case PictureFormat::kSvg:
      // Written from a Picture as text (core/picture_svg.h), never painted.
      return std::nullopt;
    case PictureFormat::kPng: {
      // Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off.
      QImage image(static_cast<int>(std::ceil(kPageWidth * kPngScale)),
                   static_cast<int>(std::ceil(kPageHeight * kPngScale)), QImage::Format_RGB32);
      if (image.isNull()) {
        return std::nullopt;
      }
      // PNG stores its resolution per metre: 72 * 2 / 0.0254 is about 5669.3, stored as 5669.
      const int dots_per_meter = static_cast<int>(std::lround(72 * kPngScale / 0.0254));
      image.setDotsPerMeterX(dots_per_meter);
      image.setDotsPerMeterY(dots_per_meter);
      // A new QImage holds uninitialised pixels, and the page's own white rectangle may cover the
      // rounded-up edge only in part.
      image.fill(Qt::white);
      QPainter painter;
      if (!painter.begin(&image)) {
        return std::nullopt;
      }
      PaintPage(painter, kPngScale, 0, paint);
      // Painting is finished before the image is encoded.
      painter.end();
      if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
      }
      break;
    }
    case PictureFormat::kPdf: {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(QPageSize(QPageSize::A4));
      // Without margins the painter's origin is the corner of the sheet, as it is for PNG.
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setResolution(1200);
      pdf.setTitle(Text(title));
      pdf.setCreator(QStringLiteral("Tesselin"));
      QPainter painter;
      if (!painter.begin(&pdf)) {
        return std::nullopt;
      }
      // At 1200 dots per inch one point is about 16.67 device units. The page size, margins and
      // resolution are set before begin() so that the painter starts with them.
      const double scale = pdf.resolution() / 72.0;
      for (int page = 0; page < page_count; ++page) {
        // The writer opens with its first page ready, so a new one is asked for only from the
        // second page on.
        if (page > 0 && !pdf.newPage()) {
          return std::nullopt;
        }
        PaintPage(painter, scale, page, paint);
      }
      // Ending the painter writes the rest of the document, so it must come before the bytes are
      // read, and a failure here means there is no usable file.
      if (!painter.end()) {
        return std::nullopt;
      }
      break;
    }
  }
  buffer.close();
  // The length is passed explicitly because the file is binary and may contain zero bytes.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tesselin::painting
