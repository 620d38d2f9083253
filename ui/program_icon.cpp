#include "ui/program_icon.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <algorithm>
#include <array>
#include <map>

namespace tesselin::ui {
namespace {

constexpr std::array kSides = {16, 24, 32, 48, 64, 128, 256};
constexpr int kMaxOffered = 64;

// The sides offered to a window are kept as their pixels, 8-bit RGBA rows
// without compression (made from the PNGs by scripts/make-icons), so that
// mapping the first window decodes no image: reading the first PNG costs
// a scan of the image plug-ins and the PNG library's start, about 0.7 ms,
// and all five about 1 ms. The larger sides stay PNGs.
QString FileOfSide(int side) {
  return side <= kMaxOffered ? QStringLiteral(":/icons/tesselin-%1.rgba").arg(side)
                             : QStringLiteral(":/icons/tesselin-%1.png").arg(side);
}

// The pixels of a side kept as RGBA, or a null pixmap where the resource is
// missing or of another size. The build stores them uncompressed, which
// reads them in place; compressed, they would be inflated first.
QPixmap PixelsOfSide(int side) {
  const QByteArray pixels = QResource(FileOfSide(side)).uncompressedData();
  const qsizetype bytes_per_line = qsizetype{side} * 4;
  if (pixels.size() != bytes_per_line * side) {
    return QPixmap();
  }
  const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), side, side, bytes_per_line,
                     QImage::Format_RGBA8888);
  return QPixmap::fromImage(image);
}

// A side kept as PNG. Without format detection, Qt's own PNG reader reads
// it: no image plug-in is loaded.
QPixmap PngOfSide(int side) {
  QImageReader reader(FileOfSide(side), "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImageReader(&reader);
}

// QIcon::addFile reads every file as it is added, and a QImageReader that
// detects formats loads every image plug-in (Qt Svg and libjpeg with them)
// to ask it first; this engine reads one side, from its pixels or as PNG,
// when that side is first needed.
class ProgramIconEngine final : public QIconEngine {
 public:
  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
  QString key() const override { return QStringLiteral("tesselin-program-icon"); }

  // The sizes a window icon is offered in, to a platform that takes every
  // size offered (X11 reads and sends each to the window manager as the
  // window maps): those a window manager draws a window's icon at, up to
  // 64 pixels (32 on a screen of twice the density); a desktop that shows
  // larger ones takes them from the installed menu entry's icon. A larger
  // pixmap is still given when asked for.
  QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    QList<QSize> sizes;
    for (const int side : kSides) {
      if (side <= kMaxOffered) {
        sizes.push_back(QSize(side, side));
      }
    }
    return sizes;
  }

  QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
    const int side = std::min({size.width(), size.height(), kSides.back()});
    return QSize(side, side);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QSize wanted = actualSize(size, mode, state);
    if (wanted.isEmpty()) {
      return QPixmap();
    }
    const QPixmap& source = PixmapOfSide(SideFor(wanted.width()));
    if (source.isNull() || source.size() == wanted) {
      return source;
    }
    return source.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }

 private:
  // The smallest side of a PNG that holds `side` pixels, or the largest.
  static int SideFor(int side) {
    for (const int available : kSides) {
      if (available >= side) {
        return available;
      }
    }
    return kSides.back();
  }

  const QPixmap& PixmapOfSide(int side) {
    QPixmap& pixmap = read_[side];
    if (pixmap.isNull()) {
      pixmap = side <= kMaxOffered ? PixelsOfSide(side) : PngOfSide(side);
    }
    return pixmap;
  }

  std::map<int, QPixmap> read_;
};

}  // namespace

QIcon ProgramIcon() {
  if (!QFile::exists(FileOfSide(kSides.front()))) {
    return QIcon();
  }
  return QIcon(new ProgramIconEngine);
}

}  // namespace tesselin::ui
