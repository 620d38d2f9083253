#include "draw/painting.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>
#ifdef TESSELIN_DRAWS_SVG
#include <QtSvg/QSvgGenerator>
#endif

#include <cmath>

namespace tesselin::painting {
namespace {

// Fonts are sized in tenths of a point, so that a whole pixel size gives
// sizes such as 9.5 pt; text is painted with the painter scaled to match.
constexpr double kFontUnitsPerPoint = 10;

#ifdef TESSELIN_DRAWS_SVG
// Faces that have the Traditional Chinese glyphs on Linux, macOS and Windows,
// for the viewer of an SVG file to choose from.
constexpr std::string_view kSvgFamilies =
    "'AR PL UMing TW', 'Noto Sans CJK TC', 'Microsoft JhengHei', PMingLiU, sans-serif";

// QSvgGenerator names the one face it painted with; a viewer without that
// face gets the whole list instead.
QByteArray WithFallbackFaces(const QByteArray& svg) {
  const QByteArray attribute = "font-family=\"";
  QByteArray out;
  out.reserve(svg.size() + svg.size() / 8);
  qsizetype at = 0;
  while (true) {
    const qsizetype found = svg.indexOf(attribute, at);
    const qsizetype end = found < 0 ? -1 : svg.indexOf('"', found + attribute.size());
    if (end < 0) {
      out += svg.mid(at);
      return out;
    }
    out += svg.mid(at, found - at);
    out += attribute;
    out += QByteArray(kSvgFamilies.data(), static_cast<qsizetype>(kSvgFamilies.size()));
    out += '"';
    at = end + 1;
  }
}
#endif

void PaintPage(QPainter& painter, double scale, int page,
               const std::function<void(QPainter&, int)>& paint) {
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
  font.setPixelSize(static_cast<int>(std::lround(points * kFontUnitsPerPoint)));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

double TextWidth(const QString& text, double points, bool bold) {
  return QFontMetricsF(Face(points, bold)).horizontalAdvance(text) / kFontUnitsPerPoint;
}

void DrawText(QPainter& painter, QPointF at, const QString& text, const TextStyle& style) {
  double x = at.x();
  if (style.anchor != Anchor::kStart) {
    const double width = TextWidth(text, style.points, style.bold);
    x -= style.anchor == Anchor::kMiddle ? width / 2 : width;
  }
  painter.save();
  painter.scale(1 / kFontUnitsPerPoint, 1 / kFontUnitsPerPoint);
  painter.setFont(Face(style.points, style.bold));
  painter.setPen(style.colour);
  painter.drawText(QPointF(x * kFontUnitsPerPoint, at.y() * kFontUnitsPerPoint), text);
  painter.restore();
}

double FittingSize(const QString& text, double width, const TextStyle& style, double smallest) {
  double points = style.points;
  while (points > smallest && TextWidth(text, points, style.bold) > width) {
    points -= 0.5;
  }
  return points;
}

double FittedLines::Spread() const {
  return lines.empty() ? 0 : line_height * static_cast<double>(lines.size() - 1);
}

namespace {

constexpr double kLineSpacing = 1.25;

// `text` broken into lines of at most `width` points at `points`; empty when
// one piece that cannot be broken is wider than that.
std::vector<QString> BrokenLines(const QString& text, double width, double points, bool bold) {
  QTextLayout layout(text, Face(points, bold));
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  std::vector<QString> lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width * kFontUnitsPerPoint);
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  for (const QString& line : lines) {
    if (TextWidth(line, points, bold) > width) {
      return {};
    }
  }
  return lines;
}

}  // namespace

FittedLines FitLines(const QString& text, double width, double height, const TextStyle& style,
                     double single_line_smallest) {
  FittedLines fitted;
  const double single = FittingSize(text, width, style, single_line_smallest);
  if (TextWidth(text, single, style.bold) <= width) {
    fitted.points = single;
    fitted.line_height = single * kLineSpacing;
    fitted.lines = {text};
    return fitted;
  }
  constexpr double kSmallest = 0.5;
  for (double points = style.points; points >= kSmallest; points -= 0.5) {
    std::vector<QString> lines = BrokenLines(text, width, points, style.bold);
    const double line_height = points * kLineSpacing;
    if (!lines.empty() && line_height * static_cast<double>(lines.size()) <= height) {
      fitted.points = points;
      fitted.line_height = line_height;
      fitted.lines = std::move(lines);
      return fitted;
    }
  }
  fitted.points = kSmallest;
  fitted.line_height = kSmallest * kLineSpacing;
  fitted.lines = BrokenLines(text, width, kSmallest, style.bold);
  if (fitted.lines.empty()) {
    fitted.lines = {text};
  }
  return fitted;
}

void DrawLines(QPainter& painter, QPointF at, const FittedLines& fitted, const TextStyle& style) {
  TextStyle sized = style;
  sized.points = fitted.points;
  for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
    DrawText(painter, {at.x(), at.y() + fitted.line_height * static_cast<double>(i)},
             fitted.lines[i], sized);
  }
}

std::optional<std::string> RenderPages(PictureFormat format, int page_count,
                                       const std::string& title,
                                       const std::function<void(QPainter&, int)>& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) {
    return std::nullopt;
  }
  switch (format) {
    case PictureFormat::kSvg: {
#ifdef TESSELIN_DRAWS_SVG
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setResolution(72);
      svg.setSize(
          QSize(static_cast<int>(std::ceil(kPageWidth)), static_cast<int>(std::ceil(kPageHeight))));
      svg.setViewBox(QRectF(0, 0, kPageWidth, kPageHeight));
      // QSvgGenerator writes the title as it is given, markup and all.
      svg.setTitle(Text(title).toHtmlEscaped());
      QPainter painter;
      if (!painter.begin(&svg)) {
        return std::nullopt;
      }
      PaintPage(painter, 1, 0, paint);
      if (!painter.end()) {
        return std::nullopt;
      }
      buffer.close();
      bytes = WithFallbackFaces(bytes);
      return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
#else
      // A build without Qt Svg writes no SVG (BuildWrites).
      return std::nullopt;
#endif
    }
    case PictureFormat::kPng: {
      QImage image(static_cast<int>(std::ceil(kPageWidth * kPngScale)),
                   static_cast<int>(std::ceil(kPageHeight * kPngScale)), QImage::Format_RGB32);
      if (image.isNull()) {
        return std::nullopt;
      }
      const int dots_per_meter = static_cast<int>(std::lround(72 * kPngScale / 0.0254));
      image.setDotsPerMeterX(dots_per_meter);
      image.setDotsPerMeterY(dots_per_meter);
      image.fill(Qt::white);
      QPainter painter;
      if (!painter.begin(&image)) {
        return std::nullopt;
      }
      PaintPage(painter, kPngScale, 0, paint);
      painter.end();
      if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
      }
      break;
    }
    case PictureFormat::kPdf: {
      QPdfWriter pdf(&buffer);
      pdf.setPageSize(QPageSize(QPageSize::A4));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setResolution(1200);
      pdf.setTitle(Text(title));
      pdf.setCreator(QStringLiteral("Tesselin"));
      QPainter painter;
      if (!painter.begin(&pdf)) {
        return std::nullopt;
      }
      const double scale = pdf.resolution() / 72.0;
      for (int page = 0; page < page_count; ++page) {
        if (page > 0 && !pdf.newPage()) {
          return std::nullopt;
        }
        PaintPage(painter, scale, page, paint);
      }
      if (!painter.end()) {
        return std::nullopt;
      }
      break;
    }
  }
  buffer.close();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace tesselin::painting
