/*
 * Runs the score window: data for two years and a group is imported, raw scores become
 * rank-equivalent bounds, and the bounds become grade points. The constructor builds the widgets,
 * chains the tab order and then fills the group list. Import passes tables_ to ImportAction and,
 * on success, unlocks ConvertRanks; a successful ConvertRanks writes the bound cells and unlocks
 * ConvertGradePoints. The visible boxes and labels are themselves shared state, as
 * ConvertGradePoints reads the bounds back from the label texts. Leaving by the button or closing
 * the window ends in end_program_.
 */
#include "ui/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "runtime/numbers.h"
#include "ui/controls.h"
#include "ui/faces.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

const QColor kDarkRed(192, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kImportGreen(0, 192, 0);
const QColor kImportRed(255, 0, 0);

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight;

// Client area: 16695 x 9135 twips, its top-left corner at 990, 1275.
constexpr Twips kPlace{990, 1275, 16695, 9135};

QFont FrameCaptionFont() {
  return FaceFont(kMingFace, 14.25, true);
}
QFont GridCaptionFont() {
  return FaceFont(kMingFace, 14.25);
}
QFont NoticeFont() {
  return FaceFont(kKaiFace, 20.25, true, true);
}

// The subjects' captions as the windows show them.
QString Caption(Subject subject) {
  return FromUtf8(SubjectCaption(subject));
}

}  // namespace

Form1::Form1(std::vector<std::filesystem::path> data_folders, EndProgram end_program)
    : data_folders_(std::move(data_folders)), end_program_(std::move(end_program)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tesselin"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(MainWindowFont());
  const QRect place = ToPixels(kPlace);
  setFixedSize(place.size());
  setGeometry(place);
  // This is the member function, which hides the free BuildControls of ui/controls.h. It has to
  // run first, because SetTabOrder and the lines below use the pointers it sets.
  BuildControls();
  SetTabOrder();

  // The group list, filled once as the window loads: the text field keeps
  // "商管群" and no item is selected.
  for (const char* group : kGroups) {
    combo1_->addItem(QString::fromUtf8(group));
  }
  // Adding the first item to an empty combo box selects it, so the selection is taken back here.
  // That also empties the text field, which is why the edit text is set afterwards.
  combo1_->setCurrentIndex(-1);
  combo1_->setEditText(QStringLiteral("商管群"));

  // When the window is shown, the focus is in the first box of the order.
  text1_->setFocus();
}

Form1::~Form1() = default;

// Creates the frames and their contents from left, top, width and height in twips, relative to the
// parent, and connects the buttons at the end. Widgets that other methods read or change are kept
// in members; fixed captions are not.
void Form1::BuildControls() {
  const QFont window_font = MainWindowFont();

  // Frame "輸入年度": group, years and import.
  QGroupBox* frame2 = MakeFrame(this, "Frame2", QStringLiteral("輸入年度"), {240, 240, 7935, 1095},
                                FrameCaptionFont());
  combo1_ = new QComboBox(frame2);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  combo1_->setCompleter(nullptr);
  combo1_->setGeometry(ToPixels({240, 480, 1575, 360}));
  combo1_->setFont(window_font);
  // The text field takes the focus, so it carries the name a screen reader
  // announces (an editable combo box itself is named by its text).
  combo1_->setAccessibleName(QStringLiteral("學群"));
  combo1_->lineEdit()->setAccessibleName(QStringLiteral("學群"));
  MakeLabel(frame2, "Label1", QStringLiteral("去年："), {1920, 480, 855, 375}, kCentre,
            window_font);
  text1_ = MakeTextBox(frame2, "Text1", {2760, 480, 735, 360}, kLeft, window_font,
                       QStringLiteral("去年："));
  MakeLabel(frame2, "Label2", QStringLiteral("今年："), {3600, 480, 855, 375}, kLeft, window_font);
  text2_ = MakeTextBox(frame2, "Text2", {4440, 480, 735, 360}, kLeft, window_font,
                       QStringLiteral("今年："));
  command1_ = MakeButton(frame2, "Command1", QStringLiteral("匯入資料"), {5280, 480, 1215, 375},
                         window_font);
  label33_ = MakeLabel(frame2, "Label33", QString(), {6600, 480, 1215, 255}, kCentre, window_font,
                       kImportGreen);
  label33_->setAccessibleDescription(QStringLiteral("匯入狀態"));

  // Frame "成績輸入": raw scores and the rank-equivalent conversion.
  QGroupBox* frame1 = MakeFrame(this, "Frame1", QStringLiteral("成績輸入"), {240, 1560, 7935, 2175},
                                FrameCaptionFont());
  {
    // Names and positions are picked by Index(subject), so a new order of subjects means
    // reordering each array. A caption of 495 twips starts 240 to the right of its 975-twip box,
    // which centres it over the box: (975 - 495) / 2 = 240.
    static constexpr std::array<const char*, kSubjectCount> kCaptionNames = {
        "Label3", "Label4", "Label5", "Label6", "Label7"};
    static constexpr std::array<const char*, kSubjectCount> kBoxNames = {"t1", "t2", "t3", "t4",
                                                                         "t5"};
    static constexpr std::array<int, kSubjectCount> kCaptionLefts = {600, 1920, 3360, 4800, 6240};
    static constexpr std::array<int, kSubjectCount> kBoxLefts = {360, 1680, 3120, 4560, 6000};
    for (const Subject subject : kSubjects) {
      const std::size_t k = Index(subject);
      MakeLabel(frame1, kCaptionNames[k], Caption(subject), {kCaptionLefts[k], 480, 495, 375},
                subject == Subject::Chinese ? kRight : kLeft, window_font);
      scores_[k] = MakeTextBox(frame1, kBoxNames[k], {kBoxLefts[k], 840, 975, 375}, kCentre,
                               window_font, Caption(subject));
    }
  }
  label32_ = MakeLabel(frame1, "Label32", QString(), {360, 1560, 2415, 375}, kLeft, window_font);
  command2_ = MakeButton(frame1, "Command2", QStringLiteral("開始換算"), {4080, 1440, 1815, 495},
                         window_font);
  // Off until an import succeeds, because ConvertRanks works on tables_, which Import hands to
  // ImportAction.
  command2_->setEnabled(false);
  command3_ = MakeButton(frame1, "Command3", QStringLiteral("清除重填"), {6000, 1440, 1815, 495},
                         window_font);

  // Frame "年度各科最高分": top scores and the grade-point conversion.
  QGroupBox* frame4 = MakeFrame(this, "Frame4", QStringLiteral("年度各科最高分"),
                                {240, 3960, 7935, 2655}, FrameCaptionFont());
  {
    static constexpr std::array<const char*, kSubjectCount> kCaptionNames = {
        "Label40", "Label39", "Label38", "Label37", "Label36"};
    static constexpr std::array<const char*, kSubjectCount> kLastNames = {"tt1", "tt2", "tt3",
                                                                          "tt4", "tt5"};
    static constexpr std::array<const char*, kSubjectCount> kThisNames = {"tt6", "tt7", "tt8",
                                                                          "tt9", "tt10"};
    static constexpr std::array<int, kSubjectCount> kCaptionLefts = {1320, 2640, 4080, 5520, 6960};
    static constexpr std::array<int, kSubjectCount> kBoxLefts = {1080, 2400, 3840, 5280, 6720};
    for (const Subject subject : kSubjects) {
      const std::size_t k = Index(subject);
      MakeLabel(frame4, kCaptionNames[k], Caption(subject), {kCaptionLefts[k], 480, 495, 375},
                subject == Subject::Chinese ? kRight : kLeft, window_font);
      // One caption serves two boxes, so the year is put in front of the accessible name to tell
      // them apart.
      last_tops_[k] = MakeTextBox(frame4, kLastNames[k], {kBoxLefts[k], 840, 975, 375}, kCentre,
                                  window_font, QStringLiteral("去年 ") + Caption(subject));
      this_tops_[k] = MakeTextBox(frame4, kThisNames[k], {kBoxLefts[k], 1440, 975, 375}, kCentre,
                                  window_font, QStringLiteral("今年 ") + Caption(subject));
    }
  }
  MakeLabel(frame4, "Label34", QStringLiteral("去年："), {240, 840, 735, 375}, kLeft, window_font);
  MakeLabel(frame4, "Label35", QStringLiteral("今年："), {240, 1440, 735, 495}, kLeft, window_font);
  command6_ = MakeButton(frame4, "Command6", QStringLiteral("開始換算"), {4080, 2040, 1815, 495},
                         window_font);
  // Off until ConvertRanks has filled the bound cells that the grade points are worked out from.
  command6_->setEnabled(false);
  command5_ = MakeButton(frame4, "Command5", QStringLiteral("清除重填"), {6000, 2040, 1815, 495},
                         window_font);

  // Frame "成績換算結果": the bounds of the rank-equivalent conversion.
  QGroupBox* frame3 = MakeFrame(this, "Frame3", QStringLiteral("成績換算結果"),
                                {8400, 240, 7935, 3495}, FrameCaptionFont());
  {
    // Seven columns, 1040 twips apart: 0 to 4 are the subjects, 5 the total and 6 the weighted
    // total. The caption, lower and upper arrays must keep the same column order.
    static constexpr std::array<int, 7> kLefts = {720, 1760, 2800, 3840, 4880, 5920, 6960};
    static constexpr std::array<const char*, 7> kCaptionNames = {
        "Label8", "Label9", "Label10", "Label11", "Label12", "Label13", "Label29"};
    static constexpr std::array<const char*, 7> kLowerNames = {
        "Label16", "Label17", "Label18", "Label19", "Label20", "Label21", "Label30"};
    static constexpr std::array<const char*, 7> kUpperNames = {
        "Label22", "Label23", "Label24", "Label25", "Label26", "Label27", "Label31"};
    const std::array<QString, 7> captions = {
        Caption(Subject::Chinese),    Caption(Subject::English),    Caption(Subject::Math),
        Caption(Subject::Specialty1), Caption(Subject::Specialty2), QStringLiteral("總分"),
        QStringLiteral("加權")};
    std::array<QLabel*, 7> lower{};
    std::array<QLabel*, 7> upper{};
    for (std::size_t c = 0; c < 7; ++c) {
      // The caption is created empty and then fitted, because SetFittedText measures against the
      // width the label already has.
      SetFittedText(*MakeLabel(frame3, kCaptionNames[c], QString(), {kLefts[c], 480, 615, 375},
                               kLeft, GridCaptionFont(), kBlack),
                    captions[c]);
      const bool weighted = c == 6;
      const std::optional<QColor> colour =
          weighted ? std::optional<QColor>(kDarkRed) : std::nullopt;
      // The lower cell of the first column is set at 14.25 points and the other cells at 12;
      // Frame5 does the same.
      lower[c] = MakeLabel(frame3, kLowerNames[c], QString(), {kLefts[c], 1080, 495, 615}, kCentre,
                           c == 0 ? GridCaptionFont() : window_font, colour);
      upper[c] = MakeLabel(frame3, kUpperNames[c], QString(), {kLefts[c], 2400, 495, 615}, kCentre,
                           window_font, colour);
      lower[c]->setAccessibleDescription(QStringLiteral("成績換算結果 下限 ") + captions[c]);
      upper[c]->setAccessibleDescription(QStringLiteral("成績換算結果 上限 ") + captions[c]);
    }
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      lower_[k] = lower[k];
      upper_[k] = upper[k];
    }
    label21_ = lower[5];
    label30_ = lower[6];
    label27_ = upper[5];
    label31_ = upper[6];
    // 495 twips are 33 pixels, while two full-width characters at 14.25 points need about 38 at 96
    // dpi (19 each), hence the wrapping below.
    QLabel* label14 = MakeLabel(frame3, "Label14", QStringLiteral("下限"), {120, 960, 495, 855},
                                kCentre, GridCaptionFont(), QColor(0, 0, 255));
    QLabel* label15 = MakeLabel(frame3, "Label15", QStringLiteral("上限"), {120, 2160, 495, 855},
                                kCentre, GridCaptionFont(), QColor(0, 0, 192));
    // The row captions are narrower than their two characters: they wrap,
    // one character above the other.
    label14->setWordWrap(true);
    label15->setWordWrap(true);
    // Lies between the rows: the lower cells end at 1080 + 615 = 1695 twips and the upper ones
    // start at 2400.
    MakeHorizontalLine(frame3, "Line1", 600, 7680, 1920);
  }

  // Frame "級分換算結果": the grade points.
  QGroupBox* frame5 = MakeFrame(this, "Frame5", QStringLiteral("級分換算結果"),
                                {8280, 4560, 7935, 3495}, FrameCaptionFont());
  {
    static constexpr std::array<const char*, 6> kCaptionNames = {"Label63", "Label62", "Label61",
                                                                 "Label60", "Label59", "Label58"};
    // The last caption has three characters, about 57 pixels at 19 each, and its 855 twips are
    // just 57 pixels. The cells have left edges of their own, 1224 twips apart, so a cell does not
    // always start level with its caption.
    static constexpr std::array<int, 6> kCaptionLefts = {720, 1920, 3120, 4320, 5520, 6600};
    static constexpr std::array<int, 6> kCaptionWidths = {615, 615, 615, 615, 615, 855};
    static constexpr std::array<int, 6> kCellLefts = {720, 1944, 3168, 4392, 5616, 6840};
    static constexpr std::array<const char*, 6> kLowerNames = {"Label55", "Label54", "Label53",
                                                               "Label52", "Label51", "Label50"};
    static constexpr std::array<const char*, 6> kUpperNames = {"Label49", "Label48", "Label47",
                                                               "Label46", "Label45", "Label44"};
    const std::array<QString, 6> captions = {
        Caption(Subject::Chinese),    Caption(Subject::English),    Caption(Subject::Math),
        Caption(Subject::Specialty1), Caption(Subject::Specialty2), QStringLiteral("總級分")};
    std::array<QLabel*, 6> lower{};
    std::array<QLabel*, 6> upper{};
    for (std::size_t c = 0; c < 6; ++c) {
      SetFittedText(*MakeLabel(frame5, kCaptionNames[c], QString(),
                               {kCaptionLefts[c], 480, kCaptionWidths[c], 375}, kLeft,
                               GridCaptionFont(), kBlack),
                    captions[c]);
      lower[c] = MakeLabel(frame5, kLowerNames[c], QString(), {kCellLefts[c], 1080, 495, 615},
                           kCentre, c == 0 ? GridCaptionFont() : window_font);
      upper[c] = MakeLabel(frame5, kUpperNames[c], QString(), {kCellLefts[c], 2400, 495, 615},
                           kCentre, window_font);
      lower[c]->setAccessibleDescription(QStringLiteral("級分換算結果 下限 ") + captions[c]);
      upper[c]->setAccessibleDescription(QStringLiteral("級分換算結果 上限 ") + captions[c]);
    }
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      lower_points_[k] = lower[k];
      upper_points_[k] = upper[k];
    }
    label50_ = lower[5];
    label44_ = upper[5];
    QLabel* label57 = MakeLabel(frame5, "Label57", QStringLiteral("下限"), {120, 960, 495, 855},
                                kCentre, GridCaptionFont(), QColor(0, 0, 255));
    QLabel* label56 = MakeLabel(frame5, "Label56", QStringLiteral("上限"), {120, 2160, 495, 855},
                                kCentre, GridCaptionFont(), QColor(0, 0, 192));
    label57->setWordWrap(true);
    label56->setWordWrap(true);
    MakeHorizontalLine(frame5, "Line2", 600, 7680, 1920);
  }

  // Controls placed directly on the window.
  const QFont summary_font = FaceFont(kMingFace, 15.75, true);
  // Empty until ConvertRanks fills it; a summary wider than these 425 pixels is then drawn smaller
  // by SetFittedText.
  label28_ = MakeLabel(this, "Label28", QString(), {8400, 3960, 6375, 375}, kCentre, summary_font);
  label28_->setAccessibleDescription(QStringLiteral("成績換算結果"));
  label64_ = MakeLabel(this, "Label64", QString(), {8280, 8280, 6375, 375}, kCentre, summary_font);
  label64_->setAccessibleDescription(QStringLiteral("級分換算結果"));
  label32_->setAccessibleDescription(QStringLiteral("加權總分"));
  MakeLabel(this, "Label42", QStringLiteral("注意！"), {840, 7080, 1335, 615}, kLeft,
            FaceFont(kKaiFace, 18, true, true), kDarkRed);
  // The notice: the red word of Label43 lies above the gap of two
  // full-width spaces in Label41, so that the line reads as one sentence.
  const QString notice = QStringLiteral("各分數請輸入 \u3000\u3000成績！");
  label41_ = MakeLabel(this, "Label41", notice, {2160, 7680, 5055, 495}, kLeft, NoticeFont());
  // The visible text has a gap where Label43 lies, so the full sentence is given for a screen
  // reader.
  label41_->setAccessibleName(QStringLiteral("各分數請輸入原始成績！"));
  label43_ = MakeLabel(this, "Label43", QStringLiteral("原始"), {4920, 7680, 975, 615}, kLeft,
                       NoticeFont(), kDarkRed);
  // The two labels overlap, Label41 from 2160 to 7215 twips and Label43 from 4920 to 5895, so the
  // red word has to be in front.
  label43_->raise();
  command4_ = MakeButton(this, "Command4", QStringLiteral("結束離開"), {14760, 8160, 1455, 495},
                         window_font);

  // Passing this as the context ends the connections with the window, so no lambda runs on a
  // destroyed one. The lambdas also drop the checked flag that clicked sends.
  connect(command1_, &QPushButton::clicked, this, [this] { Import(); });
  connect(command2_, &QPushButton::clicked, this, [this] { ConvertRanks(); });
  connect(command6_, &QPushButton::clicked, this, [this] { ConvertGradePoints(); });
  connect(command3_, &QPushButton::clicked, this, [this] { ClearScores(); });
  connect(command5_, &QPushButton::clicked, this, [this] { ClearTopScores(); });
  connect(command4_, &QPushButton::clicked, this, [this] { Leave(); });
}

// Compares two distances from the left edge of Label41: to Label43, and to the end of the words
// before the gap. With Label43 at pixel 328 and Label41 at 144 the first is 184. Words 175.5 wide
// leave 8.5, rounded to 9, and Label41's text moves right by 9; words 190 wide give -6, and
// Label43's text moves right by 6.
void Form1::AlignNotice() {
  // Where the gap begins, measured in the face actually used, against where
  // Label43 begins: the text of one of the two labels moves right by a left
  // margin so that both meet. Measured when first shown, so that loading
  // the window hidden opens no face.
  const QFontMetricsF metrics(label41_->font());
  // This must equal the start of the text given to Label41, including the space before the gap, or
  // the red word lands in the wrong place.
  const double gap_start = metrics.horizontalAdvance(QStringLiteral("各分數請輸入 "));
  const int offset =
      static_cast<int>(std::lround(static_cast<double>(label43_->x() - label41_->x()) - gap_start));
  if (offset >= 0) {
    label41_->setContentsMargins(offset, 0, 0, 0);
  } else {
    label43_->setContentsMargins(-offset, 0, 0, 0);
  }
}

// A show event can come again, for instance after the window was hidden, so the flag limits the
// measuring to the first one.
void Form1::showEvent(QShowEvent* event) {
  if (!notice_aligned_) {
    AlignNotice();
    notice_aligned_ = true;
  }
  QWidget::showEvent(event);
}

// The focus runs through the years, import, the raw scores and their two buttons, leaving and the
// group list, and only then the top scores and their buttons.
void Form1::SetTabOrder() {
  std::vector<QWidget*> order = {text1_,     text2_,     command1_,  scores_[0],
                                 scores_[1], scores_[2], scores_[3], scores_[4],
                                 command2_,  command3_,  command4_,  combo1_};
  // Testing before the decrement lets the unsigned index run 4, 3, 2, 1, 0 and stop, so the
  // top-score boxes are entered from the last subject to the first.
  for (std::size_t k = kSubjectCount; k-- > 0;) {
    order.push_back(last_tops_[k]);
  }
  for (std::size_t k = kSubjectCount; k-- > 0;) {
    order.push_back(this_tops_[k]);
  }
  order.push_back(command5_);
  order.push_back(command6_);
  // setTabOrder puts the second widget right after the first, so the 24 widgets must be linked
  // from front to back: (0, 1), then (1, 2), up to (22, 23).
  for (std::size_t k = 1; k < order.size(); ++k) {
    QWidget::setTabOrder(order[k - 1], order[k]);
  }
}

// Sends the years and the group as typed text to ImportAction. On failure the top-score boxes and
// the buttons are left as they are; on success the tops found are filled in and ConvertRanks is
// unlocked.
void Form1::Import() {
  const ImportResult result =
      ImportAction(data_folders_, ToUtf8(text1_->text()), ToUtf8(text2_->text()),
                   ToUtf8(combo1_->currentText()), tables_);
  if (!result.ok) {
    SetTextColour(*label33_, kImportRed);
    label33_->setText(QStringLiteral("匯入失敗"));
    // Returns only when the message is dismissed, so the red status already shows behind it and
    // the focus is set after the box has gone.
    ShowInformation(this, FromUtf8(kImportFailedMessage), FromUtf8(kMessageTitle));
    text1_->setFocus();
    return;
  }
  for (std::size_t year = 0; year < kYearCount; ++year) {
    const auto& boxes = year == Index(ExamYear::LastYear) ? last_tops_ : this_tops_;
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      // The test is for presence, not for the value: a top of 0 is written, while a missing one
      // leaves the box with what it held.
      if (const std::optional<int> top = result.top_scores[year][k]) {
        boxes[k]->setText(FromUtf8(WholeToText(*top)));
      }
    }
  }
  command2_->setEnabled(true);
  SetTextColour(*label33_, kImportGreen);
  label33_->setText(QStringLiteral("匯入成功"));
  scores_[0]->setFocus();
}

// Passes the raw score texts to RankPress, which may change them, and puts changed ones back in
// the boxes before looking at the outcome. A refused run can therefore still alter the boxes, but
// it leaves the bound cells and the summary as they were.
void Form1::ConvertRanks() {
  std::array<std::string, kSubjectCount> texts;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    texts[k] = ToUtf8(scores_[k]->text());
  }
  const RankConversionOutcome outcome = RankPress(tables_, texts);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const QString text = FromUtf8(texts[k]);
    // setText moves the cursor to the end and clears the undo history, so boxes whose text did not
    // change are left alone.
    if (scores_[k]->text() != text) {
      scores_[k]->setText(text);
    }
  }
  // An outcome without a result must name the subject: out_of_range is read below without a test.
  if (!outcome.result) {
    // A raw score outside the tables: the run is refused and no result cell
    // changes; the caret goes to the score to correct.
    const Subject subject = outcome.out_of_range->subject;
    ShowInformation(this, FromUtf8(RawScoreRangeMessage(subject)), FromUtf8(kMessageTitle));
    scores_[Index(subject)]->setFocus();
    return;
  }
  const RankCells cells = RankCellsOf(*outcome.result);
  label32_->setText(FromUtf8(cells.weighted_total_text));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    lower_[k]->setText(FromUtf8(cells.lower[k]));
  }
  label21_->setText(FromUtf8(cells.lower_total));
  label30_->setText(FromUtf8(cells.weighted_lower_total));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    upper_[k]->setText(FromUtf8(cells.upper[k]));
  }
  label27_->setText(FromUtf8(cells.upper_total));
  label31_->setText(FromUtf8(cells.weighted_upper_total));
  SetFittedText(*label28_, FromUtf8(cells.summary_text));
  command6_->setEnabled(true);
}

// Collects its inputs as text from the window at the moment of the press. The bounds are those of
// the last successful ConvertRanks, while the raw and top scores are whatever the boxes hold now.
// There is no refusal here: whatever GradePointPress returns is shown.
void Form1::ConvertGradePoints() {
  GradePointInputs inputs;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    inputs.last_year_tops[k] = ToUtf8(last_tops_[k]->text());
    inputs.this_year_tops[k] = ToUtf8(this_tops_[k]->text());
    // The label text is data here, so a change to what ConvertRanks writes in these cells changes
    // this input too.
    inputs.lower_bounds[k] = ToUtf8(lower_[k]->text());
    inputs.upper_bounds[k] = ToUtf8(upper_[k]->text());
    inputs.raw_scores[k] = ToUtf8(scores_[k]->text());
  }
  const GradePointCells cells = GradePointPress(inputs);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    lower_points_[k]->setText(FromUtf8(cells.lower[k]));
  }
  label50_->setText(FromUtf8(cells.lower_total));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    upper_points_[k]->setText(FromUtf8(cells.upper[k]));
  }
  label44_->setText(FromUtf8(cells.upper_total));
  SetFittedText(*label64_, FromUtf8(cells.summary_text));
}

// Empties the input boxes only; the results of earlier conversions and the state of the buttons
// stay.
void Form1::ClearScores() {
  for (QLineEdit* box : scores_) {
    box->clear();
  }
  scores_[0]->setFocus();
}

// Clears both years at once and, like ClearScores, touches no result.
void Form1::ClearTopScores() {
  for (QLineEdit* box : last_tops_) {
    box->clear();
  }
  for (QLineEdit* box : this_tops_) {
    box->clear();
  }
  last_tops_[0]->setFocus();
}

// The farewell blocks until it is dismissed, and only then is end_program_ called.
void Form1::Leave() {
  ShowInformation(this, QStringLiteral("試算結果，僅供參考\n感謝您的使用！"),
                  QStringLiteral("關閉系統"));
  end_program_();
}

// Closing the window goes straight to end_program_, without the farewell message that Leave shows
// first.
void Form1::closeEvent(QCloseEvent* event) {
  event->accept();
  end_program_();
}

}  // namespace tesselin::ui
