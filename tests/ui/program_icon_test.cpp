// The program's icon: each size a window asks for is the PNG of that size,
// or the next larger one scaled down, whether the program keeps that side as
// pixels or as PNG; the sizes offered to a platform that takes every size
// offered stop at 64 pixels.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "ui/program_icon.h"

class ProgramIconTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sizesOffered();
  void pixmapOfEachSize_data();
  void pixmapOfEachSize();
};

void ProgramIconTest::sizesOffered() {
  const QIcon icon = tesselin::ui::ProgramIcon();
  QVERIFY(!icon.isNull());
  const QList<QSize> expected = {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48),
                                 QSize(64, 64)};
  QCOMPARE(icon.availableSizes(), expected);
}

void ProgramIconTest::pixmapOfEachSize_data() {
  QTest::addColumn<int>("asked");
  QTest::addColumn<int>("given");
  QTest::addColumn<int>("file");  // the PNG it comes from
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    QTest::addRow("%d, a PNG of its own", side) << side << side << side;
  }
  QTest::newRow("20, from 24") << 20 << 20 << 24;
  QTest::newRow("100, from 128") << 100 << 100 << 128;
  QTest::newRow("300, the largest") << 300 << 256 << 256;
}

void ProgramIconTest::pixmapOfEachSize() {
  QFETCH(int, asked);
  QFETCH(int, given);
  QFETCH(int, file);
  const QIcon icon = tesselin::ui::ProgramIcon();
  QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
  const QImage got = icon.pixmap(QSize(asked, asked), 1.0).toImage();
  QPixmap expected(QStringLiteral(TESSELIN_ICON_DIR "/tesselin-%1.png").arg(file));
  QVERIFY(!expected.isNull());
  if (given != file) {
    expected = expected.scaled(given, given, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QCOMPARE(got.size(), QSize(given, given));
  QCOMPARE(got.convertToFormat(QImage::Format_ARGB32_Premultiplied),
           expected.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
