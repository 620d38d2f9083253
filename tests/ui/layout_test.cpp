// The two windows as laid out: every control's kind, place, caption, font,
// alignment and colour, the windows themselves, the faces that stand in for
// the Chinese system faces, the accessible names, and texts that must fit.

#include <QAccessible>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <limits>

#include "ui/start_up.h"
#include "ui_test_support.h"

using namespace tesselin::ui::testing;
using tesselin::ui::InstructionsWindow;
using tesselin::ui::MainWindow;

namespace {

const QString kMing = QStringLiteral("新細明體");
const QString kKai = QStringLiteral("標楷體");

// Twips to logical pixels at 96 dpi, to the nearest pixel.
int Px(int twips) {
  return static_cast<int>(std::lround(twips / 15.0));
}

enum Align { kLeft, kCentre, kRight, kNone };

struct Font {
  QString face;
  double points;
  bool bold;
  bool italic;
};

const Font kMainWindowFont{kMing, 12, false, false};
const Font kFrameFont{kMing, 14.25, true, false};
const Font kGridFont{kMing, 14.25, false, false};
const Font kInstructionsFont{kMing, 14.25, false, false};

const QColor kSystem;  // invalid: the system's colour, left unchanged

QWidget* FindControl(QWidget& window, const QString& name) {
  return window.findChild<QWidget*>(name);
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();

  void control_data();
  void control();
  void windows_data();
  void windows();
  void facesStandInForSystemFaces_data();
  void facesStandInForSystemFaces();
  void lines();
  void noticeWordSitsInItsGap();
  void textsFit_data();
  void textsFit();
  void textBoxesHaveCaptionNames_data();
  void textBoxesHaveCaptionNames();
  void resultCellsAreReadAsTheirText();

 private:
  QWidget& Window(const QString& name) {
    return name == QLatin1String("Form1") ? static_cast<QWidget&>(form2_->MainWindow()) : *form2_;
  }

  QTemporaryDir dir_;
  std::unique_ptr<InstructionsWindow> form2_;
};

void LayoutTest::initTestCase() {
  tesselin::ui::PrepareApplication(*qApp);
  QVERIFY(dir_.isValid());
  form2_ = std::make_unique<InstructionsWindow>(FolderPath(dir_), [] {});
}

void LayoutTest::cleanupTestCase() {
  form2_.reset();
}

void LayoutTest::control_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("caption");  // "*": set at load, checked elsewhere
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<int>("align");
  QTest::addColumn<QString>("face");
  QTest::addColumn<double>("points");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("italic");
  QTest::addColumn<QColor>("colour");

  const auto row = [](const char* window, const char* parent, const char* name, const char* kind,
                      const QString& caption, QRect twips, Align align, const Font& font,
                      QColor colour = kSystem) {
    QTest::addRow("%s.%s", window, name)
        << QString::fromLatin1(window) << QString::fromLatin1(parent) << QString::fromLatin1(kind)
        << caption << twips << static_cast<int>(align) << font.face << font.points << font.bold
        << font.italic << colour;
  };
  const QColor dark_red(192, 0, 0);
  const QColor black(0, 0, 0);
  const Font& w = kMainWindowFont;

  // Main window, directly on the window.
  row("Form1", "Form1", "Frame2", "QGroupBox", "輸入年度", {240, 240, 7935, 1095}, kNone,
      kFrameFont);
  row("Form1", "Form1", "Frame1", "QGroupBox", "成績輸入", {240, 1560, 7935, 2175}, kNone,
      kFrameFont);
  row("Form1", "Form1", "Frame4", "QGroupBox", "年度各科最高分", {240, 3960, 7935, 2655}, kNone,
      kFrameFont);
  row("Form1", "Form1", "Frame3", "QGroupBox", "成績換算結果", {8400, 240, 7935, 3495}, kNone,
      kFrameFont);
  row("Form1", "Form1", "Frame5", "QGroupBox", "級分換算結果", {8280, 4560, 7935, 3495}, kNone,
      kFrameFont);
  row("Form1", "Form1", "Label28", "QLabel", "", {8400, 3960, 6375, 375}, kCentre,
      {kMing, 15.75, true, false});
  row("Form1", "Form1", "Label64", "QLabel", "", {8280, 8280, 6375, 375}, kCentre,
      {kMing, 15.75, true, false});
  row("Form1", "Form1", "Label42", "QLabel", "注意！", {840, 7080, 1335, 615}, kLeft,
      {kKai, 18, true, true}, dark_red);
  row("Form1", "Form1", "Label41", "QLabel", QStringLiteral("各分數請輸入 \u3000\u3000成績！"),
      {2160, 7680, 5055, 495}, kLeft, {kKai, 20.25, true, true});
  row("Form1", "Form1", "Label43", "QLabel", "原始", {4920, 7680, 975, 615}, kLeft,
      {kKai, 20.25, true, true}, dark_red);
  row("Form1", "Form1", "Command4", "QPushButton", "結束離開", {14760, 8160, 1455, 495}, kNone, w);

  // Frame "輸入年度".
  row("Form1", "Frame2", "Combo1", "QComboBox", "商管群", {240, 480, 1575, 360}, kNone, w);
  row("Form1", "Frame2", "Label1", "QLabel", "去年：", {1920, 480, 855, 375}, kCentre, w);
  row("Form1", "Frame2", "Text1", "QLineEdit", "", {2760, 480, 735, 360}, kLeft, w);
  row("Form1", "Frame2", "Label2", "QLabel", "今年：", {3600, 480, 855, 375}, kLeft, w);
  row("Form1", "Frame2", "Text2", "QLineEdit", "", {4440, 480, 735, 360}, kLeft, w);
  row("Form1", "Frame2", "Command1", "QPushButton", "匯入資料", {5280, 480, 1215, 375}, kNone, w);
  row("Form1", "Frame2", "Label33", "QLabel", "", {6600, 480, 1215, 255}, kCentre, w,
      QColor(0, 192, 0));

  // Frame "成績輸入".
  const char* subjects[] = {"國文", "英文", "數學", "專一", "專二"};
  {
    const char* captions[] = {"Label3", "Label4", "Label5", "Label6", "Label7"};
    const int caption_lefts[] = {600, 1920, 3360, 4800, 6240};
    const char* boxes[] = {"t1", "t2", "t3", "t4", "t5"};
    const int box_lefts[] = {360, 1680, 3120, 4560, 6000};
    for (int k = 0; k < 5; ++k) {
      row("Form1", "Frame1", captions[k], "QLabel", subjects[k], {caption_lefts[k], 480, 495, 375},
          k == 0 ? kRight : kLeft, w);
      row("Form1", "Frame1", boxes[k], "QLineEdit", "", {box_lefts[k], 840, 975, 375}, kCentre, w);
    }
  }
  row("Form1", "Frame1", "Label32", "QLabel", "", {360, 1560, 2415, 375}, kLeft, w);
  row("Form1", "Frame1", "Command2", "QPushButton", "開始換算", {4080, 1440, 1815, 495}, kNone, w);
  row("Form1", "Frame1", "Command3", "QPushButton", "清除重填", {6000, 1440, 1815, 495}, kNone, w);

  // Frame "年度各科最高分".
  {
    const char* captions[] = {"Label40", "Label39", "Label38", "Label37", "Label36"};
    const int caption_lefts[] = {1320, 2640, 4080, 5520, 6960};
    const char* last[] = {"tt1", "tt2", "tt3", "tt4", "tt5"};
    const char* now[] = {"tt6", "tt7", "tt8", "tt9", "tt10"};
    const int box_lefts[] = {1080, 2400, 3840, 5280, 6720};
    for (int k = 0; k < 5; ++k) {
      row("Form1", "Frame4", captions[k], "QLabel", subjects[k], {caption_lefts[k], 480, 495, 375},
          k == 0 ? kRight : kLeft, w);
      row("Form1", "Frame4", last[k], "QLineEdit", "", {box_lefts[k], 840, 975, 375}, kCentre, w);
      row("Form1", "Frame4", now[k], "QLineEdit", "", {box_lefts[k], 1440, 975, 375}, kCentre, w);
    }
  }
  row("Form1", "Frame4", "Label34", "QLabel", "去年：", {240, 840, 735, 375}, kLeft, w);
  row("Form1", "Frame4", "Label35", "QLabel", "今年：", {240, 1440, 735, 495}, kLeft, w);
  row("Form1", "Frame4", "Command6", "QPushButton", "開始換算", {4080, 2040, 1815, 495}, kNone, w);
  row("Form1", "Frame4", "Command5", "QPushButton", "清除重填", {6000, 2040, 1815, 495}, kNone, w);

  // Frame "成績換算結果".
  {
    const int lefts[] = {720, 1760, 2800, 3840, 4880, 5920, 6960};
    const char* heads[] = {"國文", "英文", "數學", "專一", "專二", "總分", "加權"};
    const char* captions[] = {"Label8",  "Label9",  "Label10", "Label11",
                              "Label12", "Label13", "Label29"};
    const char* lower[] = {"Label16", "Label17", "Label18", "Label19",
                           "Label20", "Label21", "Label30"};
    const char* upper[] = {"Label22", "Label23", "Label24", "Label25",
                           "Label26", "Label27", "Label31"};
    for (int c = 0; c < 7; ++c) {
      const QColor colour = c == 6 ? dark_red : kSystem;
      row("Form1", "Frame3", captions[c], "QLabel", heads[c], {lefts[c], 480, 615, 375}, kLeft,
          kGridFont, black);
      row("Form1", "Frame3", lower[c], "QLabel", "", {lefts[c], 1080, 495, 615}, kCentre,
          c == 0 ? kGridFont : w, colour);
      row("Form1", "Frame3", upper[c], "QLabel", "", {lefts[c], 2400, 495, 615}, kCentre, w,
          colour);
    }
  }
  row("Form1", "Frame3", "Label14", "QLabel", "下限", {120, 960, 495, 855}, kCentre, kGridFont,
      QColor(0, 0, 255));
  row("Form1", "Frame3", "Label15", "QLabel", "上限", {120, 2160, 495, 855}, kCentre, kGridFont,
      QColor(0, 0, 192));

  // Frame "級分換算結果".
  {
    const char* heads[] = {"國文", "英文", "數學", "專一", "專二", "總級分"};
    const char* captions[] = {"Label63", "Label62", "Label61", "Label60", "Label59", "Label58"};
    const int caption_lefts[] = {720, 1920, 3120, 4320, 5520, 6600};
    const int caption_widths[] = {615, 615, 615, 615, 615, 855};
    const int cell_lefts[] = {720, 1944, 3168, 4392, 5616, 6840};
    const char* lower[] = {"Label55", "Label54", "Label53", "Label52", "Label51", "Label50"};
    const char* upper[] = {"Label49", "Label48", "Label47", "Label46", "Label45", "Label44"};
    for (int c = 0; c < 6; ++c) {
      row("Form1", "Frame5", captions[c], "QLabel", heads[c],
          {caption_lefts[c], 480, caption_widths[c], 375}, kLeft, kGridFont, black);
      row("Form1", "Frame5", lower[c], "QLabel", "", {cell_lefts[c], 1080, 495, 615}, kCentre,
          c == 0 ? kGridFont : w);
      row("Form1", "Frame5", upper[c], "QLabel", "", {cell_lefts[c], 2400, 495, 615}, kCentre, w);
    }
  }
  row("Form1", "Frame5", "Label57", "QLabel", "下限", {120, 960, 495, 855}, kCentre, kGridFont,
      QColor(0, 0, 255));
  row("Form1", "Frame5", "Label56", "QLabel", "上限", {120, 2160, 495, 855}, kCentre, kGridFont,
      QColor(0, 0, 192));

  // Instructions window.
  const Font& i = kInstructionsFont;
  row("Form2", "Form2", "Label1", "QLabel", "*", {480, 360, 7215, 5415}, kLeft, i);
  row("Form2", "Form2", "Label5", "QLabel", "注意！", {240, 5880, 1935, 495}, kLeft,
      {kKai, 18, false, false}, QColor(255, 0, 0));
  row("Form2", "Form2", "Label4", "QLabel", "*", {360, 6480, 2535, 1455}, kLeft, i, black);
  row("Form2", "Form2", "Command2", "QPushButton", "開始執行", {3720, 6120, 1815, 735}, kNone, i);
  row("Form2", "Form2", "Command1", "QPushButton", "結束程式", {5760, 6120, 1815, 735}, kNone, i);
  row("Form2", "Form2", "Label2", "QLabel", "*", {3240, 7080, 3975, 375}, kLeft, i);
  row("Form2", "Form2", "Label3", "QLabel", "*", {3240, 7560, 4815, 375}, kLeft, i);
}

void LayoutTest::control() {
  QFETCH(QString, window);
  QFETCH(QString, parent);
  QFETCH(QString, kind);
  QFETCH(QString, caption);
  QFETCH(QRect, twips);
  QFETCH(int, align);
  QFETCH(QString, face);
  QFETCH(double, points);
  QFETCH(bool, bold);
  QFETCH(bool, italic);
  QFETCH(QColor, colour);

  const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char('.'), 1);
  QWidget& form = Window(window);
  QWidget* widget = FindControl(form, name);
  QVERIFY2(widget != nullptr, qPrintable(name));
  QCOMPARE(widget->metaObject()->className(), kind.toLatin1());
  QCOMPARE(widget->parentWidget()->objectName(), parent);
  QCOMPARE(widget->geometry(),
           QRect(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height())));
  QVERIFY(widget->isVisibleTo(&form));

  QString text;
  Qt::Alignment alignment;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    text = label->text();
    alignment = label->alignment();
    QCOMPARE(label->textFormat(), Qt::PlainText);
  } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
    text = box->text();
    alignment = box->alignment();
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    text = button->text();
  } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    text = frame->title();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    text = combo->currentText();
    QVERIFY(combo->isEditable());
  }
  if (caption != QLatin1String("*")) {
    QCOMPARE(text, caption);
  }
  switch (static_cast<Align>(align)) {
    case kLeft:
      QCOMPARE(alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
      break;
    case kCentre:
      QCOMPARE(alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      break;
    case kRight:
      QCOMPARE(alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
      break;
    case kNone:
      break;
  }

  const QFont font = widget->font();
  QCOMPARE(font.family(), face);
  QVERIFY2(font.pointSizeF() == points, qPrintable(QString::number(font.pointSizeF())));
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.italic(), italic);

  const QColor shown = widget->palette().color(QPalette::Active, QPalette::WindowText);
  if (colour.isValid()) {
    QCOMPARE(shown, colour);
  } else {
    QCOMPARE(shown, QApplication::palette(widget).color(QPalette::Active, QPalette::WindowText));
  }
}

void LayoutTest::windows_data() {
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<double>("points");
  QTest::newRow("Form1") << QRect(990, 1275, 16695, 9135) << 12.0;
  QTest::newRow("Form2") << QRect(2115, 1650, 8280, 8190) << 14.25;
}

void LayoutTest::windows() {
  QFETCH(QRect, twips);
  QFETCH(double, points);
  QWidget& window = Window(QString::fromLatin1(QTest::currentDataTag()));
  QCOMPARE(window.objectName(), QString::fromLatin1(QTest::currentDataTag()));
  QCOMPARE(window.windowTitle(), QStringLiteral("Tesselin"));
  const QRect client(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
  QCOMPARE(window.geometry(), client);
  QCOMPARE(window.minimumSize(), client.size());
  QCOMPARE(window.maximumSize(), client.size());
  const Qt::WindowFlags flags = window.windowFlags();
  QVERIFY(window.isWindow());
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
  QCOMPARE(window.font().family(), kMing);
  QVERIFY(window.font().pointSizeF() == points);
  QVERIFY(!window.font().bold());
  // Message boxes take the application font, the main window's.
  QCOMPARE(QApplication::font().family(), kMing);
  QVERIFY(QApplication::font().pointSizeF() == 12.0);
}

void LayoutTest::facesStandInForSystemFaces_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QStringList>("substitutes");
  const QStringList ming = {"AR PL UMing TW", "Noto Serif CJK TC"};
  const QStringList kai = {"AR PL UKai TW", "cwTeXKai"};
  QTest::newRow("Ming for the window font") << "t1" << ming;
  QTest::newRow("Ming for a frame caption") << "Frame3" << ming;
  QTest::newRow("Kai for the notice") << "Label41" << kai;
  QTest::newRow("Kai for its heading") << "Label42" << kai;
}

void LayoutTest::facesStandInForSystemFaces() {
  QFETCH(QString, control);
  QFETCH(QStringList, substitutes);
  QWidget* widget = FindControl(form2_->MainWindow(), control);
  QVERIFY(widget != nullptr);
  const QString used = QFontInfo(widget->font()).family();
  if (QFontDatabase::families().contains(widget->font().family())) {
    QCOMPARE(used, widget->font().family());  // the system has the real face
    return;
  }
  for (const QString& substitute : substitutes) {
    if (QFontDatabase::families().contains(substitute)) {
      QCOMPARE(used, substitute);
      return;
    }
  }
  QSKIP("none of the substitute faces is installed");
}

void LayoutTest::lines() {
  for (const char* frame : {"Frame3", "Frame5"}) {
    QWidget* parent = FindControl(form2_->MainWindow(), QString::fromLatin1(frame));
    QVERIFY(parent != nullptr);
    auto* line = parent->findChild<QFrame*>(frame == QLatin1String("Frame3") ? "Line1" : "Line2",
                                            Qt::FindDirectChildrenOnly);
    QVERIFY(line != nullptr);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->lineWidth(), 1);
    // From (600, 1920) to (7680, 1920) twips.
    QCOMPARE(line->geometry(), QRect(40, 128, 472, 1));
  }
}

void LayoutTest::noticeWordSitsInItsGap() {
  MainWindow& form1 = form2_->MainWindow();
  form1.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form1));
  auto* sentence = Control<QLabel>(form1, "Label41");
  auto* word = Control<QLabel>(form1, "Label43");
  const QFontMetricsF metrics(sentence->font());
  const double gap_start = sentence->x() + sentence->contentsRect().left() +
                           metrics.horizontalAdvance(QStringLiteral("各分數請輸入 "));
  const double gap_end = gap_start + metrics.horizontalAdvance(QStringLiteral("\u3000\u3000"));
  const double word_start = word->x() + word->contentsRect().left();
  const double word_end = word_start + QFontMetricsF(word->font()).horizontalAdvance("原始");
  QVERIFY2(std::abs(word_start - gap_start) <= 1.0,
           qPrintable(QStringLiteral("%1 %2").arg(word_start).arg(gap_start)));
  QVERIFY(word_end <= gap_end + 1.0);
  QCOMPARE(word->y(), sentence->y());
  // The red word lies above the sentence.
  const QObjectList& children = form1.children();
  QVERIFY(children.indexOf(word) > children.indexOf(sentence));
}

void LayoutTest::textsFit_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");  // empty: the control's own text
  QTest::newRow("instructions") << "Form2"
                                << "Label1" << QString();
  QTest::newRow("specialty note") << "Form2"
                                  << "Label4" << QString();
  QTest::newRow("credit 1") << "Form2"
                            << "Label2" << QString();
  QTest::newRow("credit 2") << "Form2"
                            << "Label3" << QString();
  QTest::newRow("heading") << "Form2"
                           << "Label5" << QString();
  QTest::newRow("notice") << "Form1"
                          << "Label41" << QString();
  QTest::newRow("notice word") << "Form1"
                               << "Label43" << QString();
  QTest::newRow("notice heading") << "Form1"
                                  << "Label42" << QString();
  QTest::newRow("frame caption") << "Form1"
                                 << "Frame4" << QString();
  QTest::newRow("import status") << "Form1"
                                 << "Label33"
                                 << "匯入成功";
  QTest::newRow("weighted total") << "Form1"
                                  << "Label32"
                                  << "加權總分：699.5";
  QTest::newRow("summary") << "Form1"
                           << "Label28"
                           << "今年分數 699.5分，約為去年 700 ~ 693";
  QTest::newRow("grade-point summary") << "Form1"
                                       << "Label64"
                                       << "今年級分： 75級分，約為去年 75 ~ 75 級分";
  QTest::newRow("larger first cell") << "Form1"
                                     << "Label16"
                                     << "100";
  QTest::newRow("negative bound") << "Form1"
                                  << "Label22"
                                  << "-1";
  QTest::newRow("weighted row total") << "Form1"
                                      << "Label30"
                                      << "700";
  QTest::newRow("grade-point total") << "Form1"
                                     << "Label50"
                                     << "75";
  QTest::newRow("grid head") << "Form1"
                             << "Label58" << QString();
  QTest::newRow("row head") << "Form1"
                            << "Label14" << QString();
}

void LayoutTest::textsFit() {
  QFETCH(QString, window);
  QFETCH(QString, control);
  QFETCH(QString, text);
  QWidget* widget = FindControl(Window(window), control);
  QVERIFY(widget != nullptr);
  QRect room = widget->contentsRect();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (text.isEmpty()) {
      text = label->text();
    }
  } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    text = frame->title();
    room = QRect(0, 0, widget->width() / 2, widget->height());
  }
  QVERIFY(!text.isEmpty());
  const QFontMetricsF metrics(widget->font());
  int flags = Qt::AlignLeft | Qt::AlignTop;
  auto* label = qobject_cast<QLabel*>(widget);
  if (label != nullptr && label->wordWrap()) {
    flags |= Qt::TextWordWrap;
  }
  const QRectF needed = metrics.boundingRect(QRectF(room), flags, text);
  QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
           qPrintable(QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                          .arg(text)
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(room.width())
                          .arg(room.height())));
  if (label != nullptr && label->wordWrap()) {
    // The wrapped caption takes more than one line: one character a line.
    QVERIFY(needed.height() > metrics.lineSpacing());
    QVERIFY(metrics.horizontalAdvance(text) > room.width());
  }
}

void LayoutTest::textBoxesHaveCaptionNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::newRow("Text1") << "Text1"
                         << "去年：";
  QTest::newRow("Text2") << "Text2"
                         << "今年：";
  QTest::newRow("Combo1") << "Combo1"
                          << "學群";
  const char* subjects[] = {"國文", "英文", "數學", "專一", "專二"};
  for (int k = 0; k < 5; ++k) {
    const QString subject = QString::fromUtf8(subjects[k]);
    QTest::addRow("t%d", k + 1) << QStringLiteral("t%1").arg(k + 1) << subject;
    QTest::addRow("tt%d", k + 1) << QStringLiteral("tt%1").arg(k + 1)
                                 << QStringLiteral("去年 ") + subject;
    QTest::addRow("tt%d", k + 6) << QStringLiteral("tt%1").arg(k + 6)
                                 << QStringLiteral("今年 ") + subject;
  }
}

void LayoutTest::textBoxesHaveCaptionNames() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QWidget* widget = FindControl(form2_->MainWindow(), control);
  QVERIFY(widget != nullptr);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    widget = combo->lineEdit();  // the part that takes the focus
  }
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->text(QAccessible::Name), name);
}

void LayoutTest::resultCellsAreReadAsTheirText() {
  auto* cell = Control<QLabel>(form2_->MainWindow(), "Label30");
  cell->setText(QStringLiteral("398"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(cell);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("398"));
  QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("成績換算結果 下限 加權"));
  cell->clear();
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
