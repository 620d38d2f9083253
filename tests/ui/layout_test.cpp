// The two windows as laid out: what can go wrong with any control (outside
// its frame or window, over another control, a text cut off, no name for a
// screen reader), a handful of reference controls from the written layout,
// the windows themselves and the faces that stand in for the Chinese system
// faces.

#include <QAccessible>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>
#include <limits>

#include "tests/support/window_driver.h"
#include "ui/control_names.h"
#include "ui/controls.h"
#include "ui/faces.h"
#include "ui/start_up.h"

using namespace tesselin::ui::testing;
using tesselin::ui::InstructionsWindow;
using tesselin::ui::MainWindow;

namespace {

// The family names the windows ask for. referenceControls compares these names, not the faces
// drawn, so it also holds on a system where a substitute face is used.
const QString kMing = QStringLiteral("新細明體");
const QString kKai = QStringLiteral("標楷體");

// Twips to logical pixels at 96 dpi, to the nearest pixel.
int Px(int twips) {
  // An inch is 1440 twips or 96 pixels, hence 15 twips a pixel: 495 twips give 33 pixels, and 1944
  // give 129.6, rounded to 130. A half rounds away from zero.
  return static_cast<int>(std::lround(twips / 15.0));
}

// Rounds position and size each on their own, so the right edge is the rounded x plus the rounded
// width, which can differ by a pixel from the rounded right edge.
QRect PxRect(const QRect& twips) {
  return QRect(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
}

// The horizontal alignment a reference row expects. It travels through the test table as an int
// and is cast back in referenceControls; kNone marks a control whose alignment is not checked.
enum Align { kLeft, kCentre, kRight, kNone };

// An expected font as the layout states it. The row helper in referenceControls_data spreads it
// over four columns of the table.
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

// geometry() is relative to the parent, so a control in a frame and one on the window cannot be
// compared by it. Mapping the control's own origin up to the window puts both in one coordinate
// system; the window must be an ancestor of the control.
QRect InWindow(QWidget* control, QWidget& window) {
  return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

// The visible text of a control: a label's text, a button's caption or a
// frame's caption; empty for the others.
QString ShownText(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) {
    return label->text();
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    return button->text();
  }
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    return frame->title();
  }
  // Text boxes and combo boxes end here: everyTextFits passes over them, and referenceControls
  // reads their text itself.
  return {};
}

// Where a control draws `text`: a label's contents, a button's label area,
// the caption strip of a frame (half its width: the caption must leave room
// for the frame's edge).
QRect TextRoom(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    // The style works out the label area from this option, which initFrom fills with the button's
    // rectangle, state and font metrics. The result leaves out the border the style draws around
    // the label.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  if (qobject_cast<QGroupBox*>(control) != nullptr) {
    // The year frame, 7935 twips or 529 pixels wide, leaves its caption 529 / 2 = 264 pixels.
    return QRect(0, 0, control->width() / 2, control->height());
  }
  return control->contentsRect();
}

// Why `text` does not fit `control` in the face it uses, or empty.
QString WhyNotFitting(QWidget* control, const QString& text) {
  // Measures with the font the control has now, so a label whose font was reduced to fit is judged
  // at the reduced size.
  const QRect room = TextRoom(control);
  const QFontMetricsF metrics(control->font());
  int flags = Qt::AlignLeft | Qt::AlignTop;
  auto* label = qobject_cast<QLabel*>(control);
  if (label != nullptr && label->wordWrap()) {
    // With word wrap the text is broken at the width of the room, so too much text shows as
    // height. Without it the text breaks only at its own line ends and shows as width. Measuring a
    // wrapping label without this flag would report narrow captions as too wide.
    flags |= Qt::TextWordWrap;
  }
  const QRectF needed = metrics.boundingRect(QRectF(room), flags, text);
  // A text that fills the room exactly still fits.
  if (needed.width() <= room.width() && needed.height() <= room.height()) {
    return {};
  }
  return QStringLiteral("%1: \"%2\" needs %3 x %4, has %5 x %6")
      .arg(control->objectName(), text)
      .arg(needed.width())
      .arg(needed.height())
      .arg(room.width())
      .arg(room.height());
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a _data partner
// once for each row of its table. The two windows are built once and shared, so whatever a test
// shows or writes is still there for the next one. A test that changes a label must therefore
// restore it if a later test depends on it.
class LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();

  void everyControl_data();
  void everyControl();
  void noControlsOverlapButTheNotice_data();
  void noControlsOverlapButTheNotice();
  void everyTextFits_data();
  void everyTextFits();
  void longestResultsFit_data();
  void longestResultsFit();
  void referenceControls_data();
  void referenceControls();
  void windows_data();
  void windows();
  void facesStandInForSystemFaces_data();
  void facesStandInForSystemFaces();
  void lines();
  void noticeWordSitsInItsGap();
  void rowCaptionsWrapOneCharacterALine();
  void wideTextIsDrawnSmallerToFit_data();
  void wideTextIsDrawnSmallerToFit();
  void textBoxesHaveCaptionNames_data();
  void textBoxesHaveCaptionNames();
  void resultCellsNameTheirFrameRowAndColumn();
  void resultCellsAreReadAsTheirText();

 private:
  // Turns the window name of a table row into the window itself; any name but the main window's
  // gives the instructions window. The cast gives both branches the type QWidget, so that the
  // result is a reference to the window.
  QWidget& Window(const QString& name) {
    return name == Name(names::kMainWindow) ? static_cast<QWidget&>(instructions_->MainWindow())
                                            : *instructions_;
  }
  // Fills the table of a test that runs once for each window. The column must be added before the
  // rows, and its name is the one the tests fetch with QFETCH.
  void AddWindowRows() {
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << Name(names::kMainWindow);
    QTest::newRow("instructions window") << Name(names::kInstructionsWindow);
  }

  // The tests put no data file here, so the windows are checked without an import.
  tesselin::testing::ScratchFolder folder_{"tesselin-layout"};
  // Declared after folder_, so that it is destroyed first and the folder outlives the window that
  // was given its path. It owns the instructions window, through which the tests reach the main
  // window.
  std::unique_ptr<InstructionsWindow> instructions_;
};

// Qt Test calls this once before the tests and runs none of them if it fails, so they use
// instructions_ without checking it.
void LayoutTest::initTestCase() {
  tesselin::ui::PrepareApplication(*qApp);
  QVERIFY(!folder_.Path().empty());
  // The second argument is the callback that ProgramDriver uses to count the ends of the program;
  // nothing is counted here, so it does nothing.
  instructions_ = std::make_unique<InstructionsWindow>(std::vector{folder_.Path()}, [] {});
}

// Runs after the last test and destroys the windows while the scratch folder still exists.
void LayoutTest::cleanupTestCase() {
  instructions_.reset();
}

void LayoutTest::everyControl_data() {
  AddWindowRows();
}

// Every control lies inside its frame and its window, is visible, and shows
// its text as plain text; every text box is editable without a length limit.
void LayoutTest::everyControl() {
  QFETCH(QString, window);
  QWidget& form = Window(window);
  const QList<QWidget*> controls = Controls(form);
  // Guards the loop: with an empty list of controls every check below would pass without having
  // looked at anything.
  QVERIFY(controls.size() > 5);
  for (QWidget* control : controls) {
    const QString name = control->objectName();
    QVERIFY2(!name.isEmpty(), control->metaObject()->className());
    // The geometry is in the parent's coordinates, so the parent's rectangle is taken from (0, 0)
    // and not from where the parent stands.
    QVERIFY2(QRect(QPoint(0, 0), control->parentWidget()->size()).contains(control->geometry()),
             qPrintable(name));
    // For a control in a frame this is a check of its own: a frame that sticks out of the window
    // could hold a control that is inside the frame but outside the window.
    QVERIFY2(form.rect().contains(InWindow(control, form)), qPrintable(name));
    // isVisibleTo tells whether the control would show if the window did, so this works before
    // either window has been shown.
    QVERIFY2(control->isVisibleTo(&form), qPrintable(name));
    if (auto* label = qobject_cast<QLabel*>(control)) {
      // With Qt's automatic format, a text that looks like markup would be rendered as rich text.
      QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(name));
    }
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      QVERIFY2(!box->isReadOnly(), qPrintable(name));
      // QLineEdit starts with a limit of 32767 characters, so this holds only where the limit has
      // been raised.
      QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
    }
  }
}

void LayoutTest::noControlsOverlapButTheNotice_data() {
  AddWindowRows();
}

// No two controls overlap by more than one pixel, apart from the red word
// set into the gap of the notice sentence.
void LayoutTest::noControlsOverlapButTheNotice() {
  QFETCH(QString, window);
  QWidget& form = Window(window);
  const QList<QWidget*> controls = Controls(form);
  const QSet<QString> notice = {Name(names::kNotice), Name(names::kNoticeWord)};
  int notice_overlaps = 0;
  for (qsizetype a = 0; a < controls.size(); ++a) {
    // Starting after a looks at each pair once, which the count of notice overlaps relies on.
    for (qsizetype b = a + 1; b < controls.size(); ++b) {
      QWidget* first = controls[a];
      QWidget* second = controls[b];
      // A frame covers the controls placed in it, and both are in the list, so such pairs are not
      // overlaps.
      if (first->isAncestorOf(second) || second->isAncestorOf(first)) {
        continue;
      }
      const QRect common = InWindow(first, form).intersected(InWindow(second, form));
      // Px rounds position and size separately, so neighbours that touch in twips can share a row
      // or column of pixels. Rectangles that do not meet have an empty intersection, 0 by 0, and
      // are passed over here too.
      if (common.width() <= 1 || common.height() <= 1) {
        continue;
      }
      // Both names must belong to the notice: either of the two lying over some other control
      // still fails.
      if (notice.contains(first->objectName()) && notice.contains(second->objectName())) {
        ++notice_overlaps;
        continue;
      }
      QFAIL(qPrintable(
          QStringLiteral("%1 and %2 overlap").arg(first->objectName(), second->objectName())));
    }
  }
  // Makes the exception a requirement: the word must lie on the sentence in the main window. By
  // the reference rows they share 65 x 33 pixels there, from x = 328 and y = 512. The instructions
  // window may have no such pair.
  QCOMPARE(notice_overlaps, window == Name(names::kMainWindow) ? 1 : 0);
}

void LayoutTest::everyTextFits_data() {
  AddWindowRows();
}

// Every caption, label and the instruction texts set at load fit their
// controls in the faces actually used, once the window is shown (the main
// window fits its captions to the faces when first shown).
void LayoutTest::everyTextFits() {
  QFETCH(QString, window);
  QWidget& form = Window(window);
  form.show();
  // The fonts may still change while the window is being shown, so measuring waits until it is on
  // screen.
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  for (QWidget* control : Controls(form)) {
    const QString text = ShownText(control);
    // Result labels that are still empty are passed over; longestResultsFit tries long texts in
    // several of them.
    if (!text.isEmpty()) {
      const QString why = WhyNotFitting(control, text);
      QVERIFY2(why.isEmpty(), qPrintable(why));
    }
  }
}

// Each row names a label of the main window and a long text it has to hold. Such labels can be
// empty until an import or a conversion writes them, so everyTextFits alone would not show that a
// result is cut off.
void LayoutTest::longestResultsFit_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");
  QTest::newRow("import status") << Name(names::kImportStatus) << "匯入成功";
  QTest::newRow("weighted total") << Name(names::kWeightedTotal) << "加權總分：699.5";
  QTest::newRow("summary") << Name(names::kRankSummary) << "今年分數 699.5分，約為去年 700 ~ 693";
  QTest::newRow("grade-point summary")
      << Name(names::kGradePointSummary) << "今年級分： 75級分，約為去年 75 ~ 75 級分";
  QTest::newRow("larger first cell") << Name(names::kLowerBoundCells[0]) << "100";
  QTest::newRow("negative bound") << Name(names::kUpperBoundCells[0]) << "-1";
  QTest::newRow("weighted row total") << Name(names::kWeightedLowerTotalCell) << "700";
  QTest::newRow("grade-point total") << Name(names::kLowerGradePointTotalCell) << "75";
  QTest::newRow("larger first grade point") << Name(names::kLowerGradePointCells[0]) << "15";
}

// The longest texts the import and the conversions write fit their cells.
void LayoutTest::longestResultsFit() {
  QFETCH(QString, control);
  QFETCH(QString, text);
  QWidget* widget = Control<QWidget>(instructions_->MainWindow(), control);
  QVERIFY(widget != nullptr);
  auto* label = qobject_cast<QLabel*>(widget);
  // Kept so that the label can be given its old text back: the window is shared, and
  // referenceControls later expects the import status, the rank summary and the first lower bound
  // to be empty.
  const QString before = label != nullptr ? label->text() : QString();
  if (label != nullptr) {
    tesselin::ui::SetFittedText(*label, text);  // as the window sets it
  }
  // Measured between the two calls, while the label has the font chosen for this text; the second
  // call may choose another.
  const QString why = WhyNotFitting(widget, text);
  if (label != nullptr) {
    // Restored before the check, because a failing QVERIFY2 returns at once and would leave the
    // long text to later tests.
    tesselin::ui::SetFittedText(*label, before);  // the window as it was
  }
  QVERIFY2(why.isEmpty(), qPrintable(why));
}

// The columns must be added in the order, and with the types, in which the row helper streams its
// values: Qt Test matches them by position.
void LayoutTest::referenceControls_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("caption");  // "*": set at load, checked elsewhere
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<int>("align");
  QTest::addColumn<QString>("face");
  QTest::addColumn<double>("points");
  QTest::addColumn<bool>("bold");
  QTest::addColumn<bool>("italic");
  QTest::addColumn<QColor>("colour");

  // Adds one row, called "window.control" so that a failure names the control. Object names and
  // class names go through Name, which reads Latin-1; captions arrive as QString because they hold
  // Chinese text. Leaving out the colour expects the system's.
  const auto row = [](const char* window, const char* parent, const char* name, const char* kind,
                      const QString& caption, QRect twips, Align align, const Font& font,
                      QColor colour = kSystem) {
    QTest::addRow("%s.%s", window, name) << Name(window) << Name(parent) << Name(name) << Name(kind)
                                         << caption << twips << static_cast<int>(align) << font.face
                                         << font.points << font.bold << font.italic << colour;
  };
  using namespace names;
  const char* main = kMainWindow;
  const Font& w = kMainWindowFont;
  const QColor dark_red(192, 0, 0);
  const QColor black(0, 0, 0);

  // One control of every kind, font and colour of the written layout, on
  // the window, in each frame, in both grids.
  row(main, main, kYearFrame, "QGroupBox", "輸入年度", {240, 240, 7935, 1095}, kNone, kFrameFont);
  row(main, main, kGradePointFrame, "QGroupBox", "級分換算結果", {8280, 4560, 7935, 3495}, kNone,
      kFrameFont);
  row(main, main, kRankSummary, "QLabel", "", {8400, 3960, 6375, 375}, kCentre,
      {kMing, 15.75, true, false});
  row(main, main, kAttention, "QLabel", "注意！", {840, 7080, 1335, 615}, kLeft,
      {kKai, 18, true, true}, dark_red);
  row(main, main, kNotice, "QLabel", QStringLiteral("各分數請輸入 \u3000\u3000成績！"),
      {2160, 7680, 5055, 495}, kLeft, {kKai, 20.25, true, true});
  row(main, main, kNoticeWord, "QLabel", "原始", {4920, 7680, 975, 615}, kLeft,
      {kKai, 20.25, true, true}, dark_red);
  row(main, main, kLeaveButton, "QPushButton", "結束離開", {14760, 8160, 1455, 495}, kNone, w);
  // From here on the rectangles are relative to the frame given as parent. This one is (16, 32) in
  // the year frame, which itself stands at (16, 16), so the box is at (32, 48) in the window.
  row(main, kYearFrame, kGroupBox, "QComboBox", "商管群", {240, 480, 1575, 360}, kNone, w);
  row(main, kYearFrame, kLastYearCaption, "QLabel", "去年：", {1920, 480, 855, 375}, kCentre, w);
  row(main, kYearFrame, kImportStatus, "QLabel", "", {6600, 480, 1215, 255}, kCentre, w,
      QColor(0, 192, 0));
  row(main, kScoreFrame, kScoreCaptions[0], "QLabel", "國文", {600, 480, 495, 375}, kRight, w);
  row(main, kScoreFrame, kScoreBoxes[4], "QLineEdit", "", {6000, 840, 975, 375}, kCentre, w);
  row(main, kTopScoreFrame, kThisYearTopBoxes[4], "QLineEdit", "", {6720, 1440, 975, 375}, kCentre,
      w);
  row(main, kTopScoreFrame, kGradePointButton, "QPushButton", "開始換算", {4080, 2040, 1815, 495},
      kNone, w);
  row(main, kBoundFrame, kBoundColumnCaptions[6], "QLabel", "加權", {6960, 480, 615, 375}, kLeft,
      kGridFont, black);
  row(main, kBoundFrame, kLowerBoundCells[0], "QLabel", "", {720, 1080, 495, 615}, kCentre,
      kGridFont);
  row(main, kBoundFrame, kWeightedUpperTotalCell, "QLabel", "", {6960, 2400, 495, 615}, kCentre, w,
      dark_red);
  row(main, kBoundFrame, kBoundUpperRowCaption, "QLabel", "上限", {120, 2160, 495, 855}, kCentre,
      kGridFont, QColor(0, 0, 192));
  row(main, kGradePointFrame, kGradePointColumnCaptions[5], "QLabel", "總級分",
      {6600, 480, 855, 375}, kLeft, kGridFont, black);
  // The x of 1944 twips is not a whole number of pixels: 129.6, which Px rounds to 130.
  row(main, kGradePointFrame, kUpperGradePointCells[1], "QLabel", "", {1944, 2400, 495, 615},
      kCentre, w);
  row(main, kGradePointFrame, kGradePointLowerRowCaption, "QLabel", "下限", {120, 960, 495, 855},
      kCentre, kGridFont, QColor(0, 0, 255));

  const char* intro = kInstructionsWindow;
  const Font& i = kInstructionsFont;
  // The "*" skips only the comparison of the text; place, font, alignment and colour are still
  // checked.
  row(intro, intro, kInstructionText, "QLabel", "*", {480, 360, 7215, 5415}, kLeft, i);
  row(intro, intro, kInstructionsAttention, "QLabel", "注意！", {240, 5880, 1935, 495}, kLeft,
      {kKai, 18, false, false}, QColor(255, 0, 0));
  row(intro, intro, kSpecialtyNote, "QLabel", "*", {360, 6480, 2535, 1455}, kLeft, i, black);
  row(intro, intro, kEndButton, "QPushButton", "結束程式", {5760, 6120, 1815, 735}, kNone, i);
  row(intro, intro, kCreditLine2, "QLabel", "*", {3240, 7560, 4815, 375}, kLeft, i);
}

// Checks one control against its row: class, parent, place, text, alignment, font and colour.
// QFETCH finds the columns by name and needs the type they were added with.
void LayoutTest::referenceControls() {
  QFETCH(QString, window);
  QFETCH(QString, parent);
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QString, caption);
  QFETCH(QRect, twips);
  QFETCH(int, align);
  QFETCH(QString, face);
  QFETCH(double, points);
  QFETCH(bool, bold);
  QFETCH(bool, italic);
  QFETCH(QColor, colour);

  QWidget& form = Window(window);
  // The search goes through all levels below the window, so controls in frames are found as well;
  // the parent is checked separately below.
  QWidget* widget = form.findChild<QWidget*>(name);
  QVERIFY2(widget != nullptr, qPrintable(name));
  // Asks for the exact class: a subclass with its own Q_OBJECT would report its own name here,
  // although the casts below would accept it.
  QCOMPARE(widget->metaObject()->className(), kind.toLatin1());
  QCOMPARE(widget->parentWidget()->objectName(), parent);
  QCOMPARE(widget->geometry(), PxRect(twips));

  // Empty for text boxes and combo boxes, whose text is filled in by the branches below.
  QString text = ShownText(widget);
  // Set only for labels and text boxes. The rows for other kinds use kNone, which does not look at
  // it.
  Qt::Alignment alignment;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    alignment = label->alignment();
  } else if (auto* box = qobject_cast<QLineEdit*>(widget)) {
    text = box->text();
    alignment = box->alignment();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    text = combo->currentText();
    // The combo box has to take a typed group as well as a chosen one.
    QVERIFY(combo->isEditable());
  }
  if (caption != QLatin1String("*")) {
    QCOMPARE(text, caption);
  }
  switch (static_cast<Align>(align)) {
    case kLeft:
      // The mask drops the vertical part: a label aligned AlignHCenter | AlignVCenter counts as
      // AlignHCenter.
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

  // A label whose text is drawn smaller to fit (in a face that stands in
  // for the written one) keeps its written font, and draws in the same face
  // no larger.
  auto* label = qobject_cast<QLabel*>(widget);
  const QFont font = label != nullptr ? tesselin::ui::WrittenFont(*label) : widget->font();
  QCOMPARE(widget->font().family(), font.family());
  // Only the size may differ between the font drawn and the font written, and only downwards. The
  // checks below compare the written font with the row.
  QVERIFY(widget->font().pointSizeF() <= font.pointSizeF());
  QCOMPARE(font.family(), face);
  // QCOMPARE compares doubles with a tolerance, while == asks for the exact size. That is sound
  // here because quarters of a point, such as 14.25, are exact in binary.
  QVERIFY2(font.pointSizeF() == points, qPrintable(QString::number(font.pointSizeF())));
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.italic(), italic);

  // The Active colours are named outright, so the result does not depend on whether the window is
  // the active one when the test runs.
  const QColor shown = widget->palette().color(QPalette::Active, QPalette::WindowText);
  if (colour.isValid()) {
    QCOMPARE(shown, colour);
  } else {
    // The application's palette for this kind of widget: a control with no colour in the layout
    // must not have been given one of its own.
    QCOMPARE(shown, QApplication::palette(widget).color(QPalette::Active, QPalette::WindowText));
  }
}

// The client areas in pixels: 1113 x 609 at (66, 85) for the main window, and 552 x 546 at (141,
// 110) for the instructions window.
void LayoutTest::windows_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QRect>("twips");
  QTest::addColumn<double>("points");
  QTest::newRow("main window") << Name(names::kMainWindow) << QRect(990, 1275, 16695, 9135) << 12.0;
  QTest::newRow("instructions window")
      << Name(names::kInstructionsWindow) << QRect(2115, 1650, 8280, 8190) << 14.25;
}

void LayoutTest::windows() {
  QFETCH(QString, window);
  QFETCH(QRect, twips);
  QFETCH(double, points);
  QWidget& form = Window(window);
  QCOMPARE(form.objectName(), window);
  QCOMPARE(form.windowTitle(), QStringLiteral("Tesselin"));
  const QRect client = PxRect(twips);
  // geometry() leaves out the title bar and borders, so this checks the area the controls are
  // placed in. It also holds after earlier tests have shown the window, so showing must not move
  // or resize it.
  QCOMPARE(form.geometry(), client);
  // Equal smallest and largest sizes keep the user from resizing the window, which its fixed
  // control positions rely on.
  QCOMPARE(form.minimumSize(), client.size());
  QCOMPARE(form.maximumSize(), client.size());
  const Qt::WindowFlags flags = form.windowFlags();
  QVERIFY(form.isWindow());
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowTitleHint));
  // The window offers closing but neither minimising, maximising nor the context help button.
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
  QCOMPARE(form.font().family(), kMing);
  QVERIFY(form.font().pointSizeF() == points);
  QVERIFY(!form.font().bold());
  // Message boxes take the application font, the main window's.
  QCOMPARE(QApplication::font().family(), kMing);
  QVERIFY(QApplication::font().pointSizeF() == 12.0);
}

void LayoutTest::facesStandInForSystemFaces_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QStringList>("substitutes");
  // Listed in order of preference: the test expects the first one installed, so changing the order
  // changes what it asks for.
  const QStringList ming = {"PMingLiU", "AR PL UMing TW", "Noto Serif CJK TC"};
  const QStringList kai = {"DFKai-SB", "AR PL UKai TW", "cwTeXKai"};
  QTest::newRow("Ming for the window font") << Name(names::kScoreBoxes[0]) << ming;
  QTest::newRow("Ming for a frame caption") << Name(names::kBoundFrame) << ming;
  QTest::newRow("Kai for the notice") << Name(names::kNotice) << kai;
  QTest::newRow("Kai for its heading") << Name(names::kAttention) << kai;
}

void LayoutTest::facesStandInForSystemFaces() {
  QFETCH(QString, control);
  QFETCH(QStringList, substitutes);
  QWidget* widget = Control<QWidget>(instructions_->MainWindow(), control);
  QVERIFY(widget != nullptr);
  // font().family() is the name asked for; QFontInfo gives the family the system matched to it.
  // Comparing the two shows whether a substitute is in use.
  const QString used = QFontInfo(widget->font()).family();
  if (QFontDatabase::families().contains(widget->font().family())) {
    QCOMPARE(used, widget->font().family());  // the system has the real face
    return;
  }
  // The first substitute in the list that is installed has to be the one used; later ones are not
  // looked at.
  for (const QString& substitute : substitutes) {
    if (QFontDatabase::families().contains(substitute)) {
      QCOMPARE(used, substitute);
      return;
    }
  }
  // With neither the real face nor a substitute there is nothing to compare, so the row counts as
  // skipped and not as passed.
  QSKIP("none of the substitute faces is installed");
}

// The rules are QFrame objects inside the two result frames, and both are expected at the same
// place in their frame.
void LayoutTest::lines() {
  const std::pair<const char*, const char*> rules[] = {
      {names::kBoundFrame, names::kBoundRule}, {names::kGradePointFrame, names::kGradePointRule}};
  for (const auto& [frame, rule] : rules) {
    QWidget* parent = Control<QWidget>(instructions_->MainWindow(), Name(frame));
    QVERIFY(parent != nullptr);
    // Looking only at direct children also checks that the rule belongs to the frame itself, in
    // whose coordinates the rectangle below is given.
    auto* line = parent->findChild<QFrame*>(Name(rule), Qt::FindDirectChildrenOnly);
    QVERIFY(line != nullptr);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    QCOMPARE(line->lineWidth(), 1);
    // From (600, 1920) to (7680, 1920) twips.
    QCOMPARE(line->geometry(), QRect(40, 128, 472, 1));
  }
}

// Checks that the separate red word fills the gap left in the sentence. The word's place is fixed
// while the gap's depends on the width of the text before it, so a change of face or font size can
// pull them apart.
void LayoutTest::noticeWordSitsInItsGap() {
  MainWindow& main_window = instructions_->MainWindow();
  main_window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main_window));
  auto* sentence = Control<QLabel>(main_window, Name(names::kNotice));
  auto* word = Control<QLabel>(main_window, Name(names::kNoticeWord));
  const QFontMetricsF metrics(sentence->font());
  // The gap starts where the text before it ends. By the reference rows the labels start at x =
  // 144 and x = 328, so with equal content margins that text has to be about 328 - 144 = 184
  // pixels wide.
  const double gap_start = sentence->x() + sentence->contentsRect().left() +
                           metrics.horizontalAdvance(QStringLiteral("各分數請輸入 "));
  const double gap_end = gap_start + metrics.horizontalAdvance(QStringLiteral("\u3000\u3000"));
  const double word_start = word->x() + word->contentsRect().left();
  // Measured in the word's own font, which need not be drawn at the size of the sentence's.
  const double word_end = word_start + QFontMetricsF(word->font()).horizontalAdvance("原始");
  QVERIFY2(std::abs(word_start - gap_start) <= 1.0,
           qPrintable(QStringLiteral("%1 %2").arg(word_start).arg(gap_start)));
  // A word that ended later would run into the text after the gap; one pixel is allowed for
  // rounding.
  QVERIFY(word_end <= gap_end + 1.0);
  QCOMPARE(word->y(), sentence->y());
  // The red word lies above the sentence.
  const QObjectList& children = main_window.children();
  // Qt paints sibling widgets in the order of children(), so the later one is on top.
  QVERIFY(children.indexOf(word) > children.indexOf(sentence));
}

// The row captions are narrower than their two characters: they wrap, one
// character a line, instead of being cut.
void LayoutTest::rowCaptionsWrapOneCharacterALine() {
  // In the rows of referenceControls such a caption is 495 twips or 33 pixels wide. At 14.25
  // points a full-width character takes 14.25 x 96 / 72 = 19 pixels, so one fits on a line and
  // two, at 38, do not.
  for (const char* name : {names::kBoundLowerRowCaption, names::kBoundUpperRowCaption,
                           names::kGradePointLowerRowCaption, names::kGradePointUpperRowCaption}) {
    auto* label = Control<QLabel>(instructions_->MainWindow(), Name(name));
    QVERIFY(label != nullptr);
    QVERIFY2(label->wordWrap(), name);
    const QFontMetricsF metrics(label->font());
    const QRectF needed = metrics.boundingRect(QRectF(label->contentsRect()),
                                               Qt::AlignLeft | Qt::TextWordWrap, label->text());
    // More than one line's height shows that the text was broken into at least two lines.
    QVERIFY2(needed.height() > metrics.lineSpacing(), name);
    // Set on one line the caption would be too wide, so the wrapping is needed and the check above
    // is not met by chance.
    QVERIFY2(metrics.horizontalAdvance(label->text()) > label->contentsRect().width(), name);
  }
}

// The rows work on the same label one after the other, and their order matters: the third shows
// that a label made smaller by the second returns to its full size.
void LayoutTest::wideTextIsDrawnSmallerToFit_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("smaller");
  QTest::newRow("fits as written") << "今年級分： 9級分" << false;
  QTest::newRow("too wide as written")
      << "今年級分： 75級分，約為去年 75 ~ 75 級分，約為去年 75 ~ 75 級分" << true;
  QTest::newRow("fits again after a wide one") << "今年級分： 9級分" << false;
}

void LayoutTest::wideTextIsDrawnSmallerToFit() {
  QFETCH(QString, text);
  QFETCH(bool, smaller);
  auto* label = Control<QLabel>(instructions_->MainWindow(), Name(names::kGradePointSummary));
  // The font the layout gives this label, built apart from the label so that both its written and
  // its drawn font can be compared with it.
  const QFont written = tesselin::ui::FaceFont(tesselin::ui::kMingFace, 15.75, true);
  tesselin::ui::SetFittedText(*label, text);
  QCOMPARE(label->text(), text);
  // The label's rectangle is the same for every text; only the font size gives way.
  QCOMPARE(label->geometry(), QRect(552, 552, 425, 25));
  QCOMPARE(label->font().family(), written.family());
  // The written font has to survive the shrinking, or the size could not grow back for a shorter
  // text.
  QCOMPARE(tesselin::ui::WrittenFont(*label), written);
  QCOMPARE(label->font().bold(), true);
  const QRectF room(label->contentsRect());
  // The width of the text in the written font at another size, unwrapped, measured without
  // touching the label.
  const auto width = [&](double points) {
    QFont font = written;
    font.setPointSizeF(points);
    return QFontMetricsF(font).boundingRect(room, Qt::AlignLeft | Qt::AlignTop, text).width();
  };
  const double points = label->font().pointSizeF();
  QVERIFY(width(points) <= room.width());
  if (smaller) {
    // The largest quarter-point size that fits.
    QVERIFY(points < 15.75);
    // If the size chosen were 12.5, the text at 12.75 would have to be too wide. Without this
    // check a label shrunk further than needed would pass.
    QVERIFY(width(points + 0.25) > room.width());
  } else {
    QVERIFY(points == 15.75);
  }
}

// Lists the text boxes and the name a screen reader should speak for each: 3 rows here and 3 for
// each of 5 subjects, 18 in all.
void LayoutTest::textBoxesHaveCaptionNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::newRow("last year") << Name(names::kLastYearBox) << "去年：";
  QTest::newRow("this year") << Name(names::kThisYearBox) << "今年：";
  QTest::newRow("group") << Name(names::kGroupBox) << "學群";
  const char* subjects[] = {"國文", "英文", "數學", "專一", "專二"};
  for (std::size_t k = 0; k < 5; ++k) {
    const QString subject = QString::fromUtf8(subjects[k]);
    QTest::addRow("score %zu", k + 1) << Name(names::kScoreBoxes[k]) << subject;
    // A subject's name alone would not tell the two rows of top scores apart, so the year comes
    // first: "去年 國文" for k = 0.
    QTest::addRow("last year's top %zu", k + 1)
        << Name(names::kLastYearTopBoxes[k]) << QStringLiteral("去年 ") + subject;
    QTest::addRow("this year's top %zu", k + 1)
        << Name(names::kThisYearTopBoxes[k]) << QStringLiteral("今年 ") + subject;
  }
}

void LayoutTest::textBoxesHaveCaptionNames() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QWidget* widget = Control<QWidget>(instructions_->MainWindow(), control);
  QVERIFY(widget != nullptr);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    widget = combo->lineEdit();  // the part that takes the focus
  }
  // The interface belongs to Qt's cache and must not be deleted here.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(accessible != nullptr);
  // Asks for the name as a screen reader gets it, so it does not matter whether it was set on the
  // box or comes from a label tied to it.
  QCOMPARE(accessible->text(QAccessible::Name), name);
}

// Each result cell tells a screen reader which frame, row and column it
// belongs to, with the captions the window shows.
void LayoutTest::resultCellsNameTheirFrameRowAndColumn() {
  using namespace names;
  // One result table. The three lists run in parallel: lower[c] and upper[c] are the cells under
  // captions[c].
  struct Grid {
    const char* frame;
    std::vector<const char*> captions;
    std::vector<const char*> lower;
    std::vector<const char*> upper;
  };
  // Puts the total cells after the five subject cells, in the order of the captions: 5 + 2 = 7
  // columns for the bounds and 5 + 1 = 6 for the grade points.
  const auto subjects = [](const SubjectNames& cells, std::vector<const char*> extra) {
    std::vector<const char*> all(cells.begin(), cells.end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  const Grid grids[] = {
      {kBoundFrame,
       {kBoundColumnCaptions.begin(), kBoundColumnCaptions.end()},
       subjects(kLowerBoundCells, {kLowerTotalCell, kWeightedLowerTotalCell}),
       subjects(kUpperBoundCells, {kUpperTotalCell, kWeightedUpperTotalCell})},
      {kGradePointFrame,
       {kGradePointColumnCaptions.begin(), kGradePointColumnCaptions.end()},
       subjects(kLowerGradePointCells, {kLowerGradePointTotalCell}),
       subjects(kUpperGradePointCells, {kUpperGradePointTotalCell})},
  };
  QWidget& main_window = instructions_->MainWindow();
  for (const Grid& grid : grids) {
    const QString frame = Control<QGroupBox>(main_window, Name(grid.frame))->title();
    // The loop indexes all three lists by column. The upper list is built like the lower one, with
    // as many totals, so comparing one of them is enough.
    QCOMPARE(grid.captions.size(), grid.lower.size());
    for (std::size_t c = 0; c < grid.captions.size(); ++c) {
      const QString column = Control<QLabel>(main_window, Name(grid.captions[c]))->text();
      const std::pair<const char*, const char*> rows[] = {{grid.lower[c], "下限"},
                                                          {grid.upper[c], "上限"}};
      for (const auto& [cell, row] : rows) {
        QWidget* widget = Control<QLabel>(main_window, Name(cell));
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget()->objectName(), Name(grid.frame));
        // The cell stands under its column's caption.
        QWidget* caption = Control<QLabel>(main_window, Name(grid.captions[c]));
        // True when the two overlap horizontally; both x values count from the same frame. For the
        // weighted upper total, cell and caption start at 464 and end at 496 and 504, so each
        // starts before the other ends.
        QVERIFY2(
            widget->x() < caption->geometry().right() && caption->x() < widget->geometry().right(),
            cell);
        // Built from the captions on screen, so changing a caption without changing the
        // descriptions fails here.
        QCOMPARE(widget->accessibleDescription(),
                 frame + QLatin1Char(' ') + QString::fromUtf8(row) + QLatin1Char(' ') + column);
      }
    }
  }
}

// The number in a cell has to be its accessible name, and its place in the table the description.
// Qt names a label by its text only if no accessible name was set, so giving a cell one would hide
// its number from a screen reader.
void LayoutTest::resultCellsAreReadAsTheirText() {
  auto* cell = Control<QLabel>(instructions_->MainWindow(), Name(names::kWeightedLowerTotalCell));
  cell->setText(QStringLiteral("398"));
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(cell);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("398"));
  QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("成績換算結果 下限 加權"));
  // Empties the cell again, since the window is shared.
  cell->clear();
}

// Makes the main function, which creates the QApplication that initTestCase reaches through qApp.
// The moc file must be included after the class, because Q_OBJECT is used in a source file and the
// generated code needs the full definition.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
