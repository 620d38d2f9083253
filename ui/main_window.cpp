#include "ui/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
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
#include "ui/control_names.h"
#include "ui/controls.h"
#include "ui/faces.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

const QColor kDarkRed(192, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kImportGreen(0, 192, 0);
const QColor kImportRed(255, 0, 0);
const QColor kLowerRowBlue(0, 0, 255);
const QColor kUpperRowBlue(0, 0, 192);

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
QFont SummaryFont() {
  return FaceFont(kMingFace, 15.75, true);
}

// The subjects' captions as the windows show them.
QString Caption(Subject subject) {
  return FromUtf8(SubjectCaption(subject));
}

// A row of five subject captions above five boxes (and, for the top scores,
// a second row of boxes below): the lefts of the captions and of the boxes,
// the tops of the caption row and of each box row.
struct SubjectRows {
  const char* frame;
  const names::SubjectNames& captions;
  std::array<int, kSubjectCount> caption_lefts;
  std::array<const names::SubjectNames*, 2> boxes;
  std::array<int, 2> box_tops;
  std::array<const char*, 2> accessible_prefixes;  // before the subject's caption
  std::array<int, kSubjectCount> box_lefts;
};

void DeclareSubjectRows(const SubjectRows& rows, std::vector<ControlDeclaration>& out) {
  const QFont font = MainWindowFont();
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    out.push_back({ControlKind::kLabel,
                   rows.captions[k],
                   rows.frame,
                   {rows.caption_lefts[k], 480, 495, 375},
                   Caption(subject),
                   subject == Subject::Chinese ? kRight : kLeft,
                   font,
                   std::nullopt,
                   {},
                   {}});
    for (std::size_t row = 0; row < rows.boxes.size(); ++row) {
      if (rows.boxes[row] == nullptr) {
        continue;
      }
      out.push_back({ControlKind::kTextBox,
                     (*rows.boxes[row])[k],
                     rows.frame,
                     {rows.box_lefts[k], rows.box_tops[row], 975, 375},
                     {},
                     kCentre,
                     font,
                     std::nullopt,
                     QString::fromUtf8(rows.accessible_prefixes[row]) + Caption(subject),
                     {}});
    }
  }
}

// One column of a result grid: its caption and the cells of its two rows.
struct GridColumn {
  const char* caption_name;
  QString caption;
  int caption_left;
  int caption_width;
  int cell_left;
  const char* lower_name;
  const char* upper_name;
  std::optional<QColor> colour;  // of both cells
};

// A result grid: a frame of columns with a lower and an upper row, the row
// captions at the left and a line between the rows.
struct ResultGrid {
  const char* frame;
  QString caption;
  Twips place;
  std::vector<GridColumn> columns;
  const char* lower_row_caption;
  const char* upper_row_caption;
  const char* rule;
};

void DeclareGrid(const ResultGrid& grid, std::vector<ControlDeclaration>& out) {
  const QFont font = MainWindowFont();
  out.push_back({ControlKind::kFrame,
                 grid.frame,
                 nullptr,
                 grid.place,
                 grid.caption,
                 kLeft,
                 FrameCaptionFont(),
                 std::nullopt,
                 {},
                 {}});
  for (std::size_t c = 0; c < grid.columns.size(); ++c) {
    const GridColumn& column = grid.columns[c];
    out.push_back({ControlKind::kLabel,
                   column.caption_name,
                   grid.frame,
                   {column.caption_left, 480, column.caption_width, 375},
                   column.caption,
                   kLeft,
                   GridCaptionFont(),
                   kBlack,
                   {},
                   {}});
    out.push_back({ControlKind::kLabel,
                   column.lower_name,
                   grid.frame,
                   {column.cell_left, 1080, 495, 615},
                   {},
                   kCentre,
                   c == 0 ? GridCaptionFont() : font,
                   column.colour,
                   {},
                   grid.caption + QStringLiteral(" 下限 ") + column.caption});
    out.push_back({ControlKind::kLabel,
                   column.upper_name,
                   grid.frame,
                   {column.cell_left, 2400, 495, 615},
                   {},
                   kCentre,
                   font,
                   column.colour,
                   {},
                   grid.caption + QStringLiteral(" 上限 ") + column.caption});
  }
  // The row captions are narrower than their two characters: they wrap, one
  // character above the other.
  out.push_back({ControlKind::kWrappedLabel,
                 grid.lower_row_caption,
                 grid.frame,
                 {120, 960, 495, 855},
                 QStringLiteral("下限"),
                 kCentre,
                 GridCaptionFont(),
                 kLowerRowBlue,
                 {},
                 {}});
  out.push_back({ControlKind::kWrappedLabel,
                 grid.upper_row_caption,
                 grid.frame,
                 {120, 2160, 495, 855},
                 QStringLiteral("上限"),
                 kCentre,
                 GridCaptionFont(),
                 kUpperRowBlue,
                 {},
                 {}});
  out.push_back({ControlKind::kLine,
                 grid.rule,
                 grid.frame,
                 {600, 1920, 7080, 0},
                 {},
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
}

// The columns of a result grid: the five subjects, then `extra`.
std::vector<GridColumn> GridColumns(const std::vector<const char*>& caption_names,
                                    const std::vector<QString>& extra_captions,
                                    const std::vector<int>& caption_lefts,
                                    const std::vector<int>& caption_widths,
                                    const std::vector<int>& cell_lefts,
                                    const std::vector<const char*>& lower_names,
                                    const std::vector<const char*>& upper_names,
                                    const std::vector<std::optional<QColor>>& colours) {
  std::vector<GridColumn> columns;
  for (std::size_t c = 0; c < caption_names.size(); ++c) {
    const QString caption =
        c < kSubjectCount ? Caption(kSubjects[c]) : extra_captions[c - kSubjectCount];
    columns.push_back({caption_names[c], caption, caption_lefts[c], caption_widths[c],
                       cell_lefts[c], lower_names[c], upper_names[c], colours[c]});
  }
  return columns;
}

// Every control of the main window, in the order it is made.
std::vector<ControlDeclaration> MainWindowControls() {
  using namespace names;
  const QFont font = MainWindowFont();
  std::vector<ControlDeclaration> out = {
      {ControlKind::kFrame,
       kYearFrame,
       nullptr,
       {240, 240, 7935, 1095},
       QStringLiteral("輸入年度"),
       kLeft,
       FrameCaptionFont(),
       std::nullopt,
       {},
       {}},
      {ControlKind::kGroupList,
       kGroupBox,
       kYearFrame,
       {240, 480, 1575, 360},
       {},
       kLeft,
       font,
       std::nullopt,
       QStringLiteral("學群"),
       {}},
      {ControlKind::kLabel,
       kLastYearCaption,
       kYearFrame,
       {1920, 480, 855, 375},
       QStringLiteral("去年："),
       kCentre,
       font,
       std::nullopt,
       {},
       {}},
      {ControlKind::kTextBox,
       kLastYearBox,
       kYearFrame,
       {2760, 480, 735, 360},
       {},
       kLeft,
       font,
       std::nullopt,
       QStringLiteral("去年："),
       {}},
      {ControlKind::kLabel,
       kThisYearCaption,
       kYearFrame,
       {3600, 480, 855, 375},
       QStringLiteral("今年："),
       kLeft,
       font,
       std::nullopt,
       {},
       {}},
      {ControlKind::kTextBox,
       kThisYearBox,
       kYearFrame,
       {4440, 480, 735, 360},
       {},
       kLeft,
       font,
       std::nullopt,
       QStringLiteral("今年："),
       {}},
      {ControlKind::kButton,
       kImportButton,
       kYearFrame,
       {5280, 480, 1215, 375},
       QStringLiteral("匯入資料"),
       kLeft,
       font,
       std::nullopt,
       {},
       {}},
      {ControlKind::kLabel,
       kImportStatus,
       kYearFrame,
       {6600, 480, 1215, 255},
       {},
       kCentre,
       font,
       kImportGreen,
       {},
       QStringLiteral("匯入狀態")},
      {ControlKind::kFrame,
       kScoreFrame,
       nullptr,
       {240, 1560, 7935, 2175},
       QStringLiteral("成績輸入"),
       kLeft,
       FrameCaptionFont(),
       std::nullopt,
       {},
       {}},
  };
  DeclareSubjectRows({kScoreFrame,
                      kScoreCaptions,
                      {600, 1920, 3360, 4800, 6240},
                      {&kScoreBoxes, nullptr},
                      {840, 0},
                      {"", ""},
                      {360, 1680, 3120, 4560, 6000}},
                     out);
  out.push_back({ControlKind::kLabel,
                 kWeightedTotal,
                 kScoreFrame,
                 {360, 1560, 2415, 375},
                 {},
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 QStringLiteral("加權總分")});
  out.push_back({ControlKind::kButton,
                 kConvertButton,
                 kScoreFrame,
                 {4080, 1440, 1815, 495},
                 QStringLiteral("開始換算"),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
  out.push_back({ControlKind::kButton,
                 kClearScoresButton,
                 kScoreFrame,
                 {6000, 1440, 1815, 495},
                 QStringLiteral("清除重填"),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
  out.push_back({ControlKind::kFrame,
                 kTopScoreFrame,
                 nullptr,
                 {240, 3960, 7935, 2655},
                 QStringLiteral("年度各科最高分"),
                 kLeft,
                 FrameCaptionFont(),
                 std::nullopt,
                 {},
                 {}});
  DeclareSubjectRows({kTopScoreFrame,
                      kTopScoreCaptions,
                      {1320, 2640, 4080, 5520, 6960},
                      {&kLastYearTopBoxes, &kThisYearTopBoxes},
                      {840, 1440},
                      {"去年 ", "今年 "},
                      {1080, 2400, 3840, 5280, 6720}},
                     out);
  out.push_back({ControlKind::kLabel,
                 kLastYearTopCaption,
                 kTopScoreFrame,
                 {240, 840, 735, 375},
                 QStringLiteral("去年："),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
  out.push_back({ControlKind::kLabel,
                 kThisYearTopCaption,
                 kTopScoreFrame,
                 {240, 1440, 735, 495},
                 QStringLiteral("今年："),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
  out.push_back({ControlKind::kButton,
                 kGradePointButton,
                 kTopScoreFrame,
                 {4080, 2040, 1815, 495},
                 QStringLiteral("開始換算"),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
  out.push_back({ControlKind::kButton,
                 kClearTopScoresButton,
                 kTopScoreFrame,
                 {6000, 2040, 1815, 495},
                 QStringLiteral("清除重填"),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});

  const std::optional<QColor> plain;
  const std::optional<QColor> weighted = kDarkRed;
  DeclareGrid(
      {kBoundFrame,
       QStringLiteral("成績換算結果"),
       {8400, 240, 7935, 3495},
       GridColumns(
           {kBoundColumnCaptions.begin(), kBoundColumnCaptions.end()},
           {QStringLiteral("總分"), QStringLiteral("加權")},
           {720, 1760, 2800, 3840, 4880, 5920, 6960}, {615, 615, 615, 615, 615, 615, 615},
           {720, 1760, 2800, 3840, 4880, 5920, 6960},
           {kLowerBoundCells[0], kLowerBoundCells[1], kLowerBoundCells[2], kLowerBoundCells[3],
            kLowerBoundCells[4], kLowerTotalCell, kWeightedLowerTotalCell},
           {kUpperBoundCells[0], kUpperBoundCells[1], kUpperBoundCells[2], kUpperBoundCells[3],
            kUpperBoundCells[4], kUpperTotalCell, kWeightedUpperTotalCell},
           {plain, plain, plain, plain, plain, plain, weighted}),
       kBoundLowerRowCaption,
       kBoundUpperRowCaption,
       kBoundRule},
      out);
  DeclareGrid(
      {kGradePointFrame,
       QStringLiteral("級分換算結果"),
       {8280, 4560, 7935, 3495},
       GridColumns({kGradePointColumnCaptions.begin(), kGradePointColumnCaptions.end()},
                   {QStringLiteral("總級分")}, {720, 1920, 3120, 4320, 5520, 6600},
                   {615, 615, 615, 615, 615, 855}, {720, 1944, 3168, 4392, 5616, 6840},
                   {kLowerGradePointCells[0], kLowerGradePointCells[1], kLowerGradePointCells[2],
                    kLowerGradePointCells[3], kLowerGradePointCells[4], kLowerGradePointTotalCell},
                   {kUpperGradePointCells[0], kUpperGradePointCells[1], kUpperGradePointCells[2],
                    kUpperGradePointCells[3], kUpperGradePointCells[4], kUpperGradePointTotalCell},
                   {plain, plain, plain, plain, plain, plain}),
       kGradePointLowerRowCaption,
       kGradePointUpperRowCaption,
       kGradePointRule},
      out);

  // On the window itself. The notice: the red word lies above the gap of
  // two full-width spaces in the notice line, so that the line reads as one
  // sentence.
  out.push_back({ControlKind::kLabel,
                 kRankSummary,
                 nullptr,
                 {8400, 3960, 6375, 375},
                 {},
                 kCentre,
                 SummaryFont(),
                 std::nullopt,
                 {},
                 QStringLiteral("成績換算結果")});
  out.push_back({ControlKind::kLabel,
                 kGradePointSummary,
                 nullptr,
                 {8280, 8280, 6375, 375},
                 {},
                 kCentre,
                 SummaryFont(),
                 std::nullopt,
                 {},
                 QStringLiteral("級分換算結果")});
  out.push_back({ControlKind::kLabel,
                 kAttention,
                 nullptr,
                 {840, 7080, 1335, 615},
                 QStringLiteral("注意！"),
                 kLeft,
                 FaceFont(kKaiFace, 18, true, true),
                 kDarkRed,
                 {},
                 {}});
  out.push_back({ControlKind::kLabel,
                 kNotice,
                 nullptr,
                 {2160, 7680, 5055, 495},
                 QStringLiteral("各分數請輸入 \u3000\u3000成績！"),
                 kLeft,
                 NoticeFont(),
                 std::nullopt,
                 QStringLiteral("各分數請輸入原始成績！"),
                 {}});
  out.push_back({ControlKind::kLabel,
                 kNoticeWord,
                 nullptr,
                 {4920, 7680, 975, 615},
                 QStringLiteral("原始"),
                 kLeft,
                 NoticeFont(),
                 kDarkRed,
                 {},
                 {}});
  out.push_back({ControlKind::kButton,
                 kLeaveButton,
                 nullptr,
                 {14760, 8160, 1455, 495},
                 QStringLiteral("結束離開"),
                 kLeft,
                 font,
                 std::nullopt,
                 {},
                 {}});
  return out;
}

template <typename Widget>
std::array<Widget*, kSubjectCount> SubjectControls(const ControlMap& controls,
                                                   const names::SubjectNames& subject_names) {
  std::array<Widget*, kSubjectCount> found{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    found[k] = ControlOf<Widget>(controls, subject_names[k]);
  }
  return found;
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path data_folder, EndProgram end_program)
    : data_folder_(std::move(data_folder)), end_program_(std::move(end_program)) {
  setObjectName(QString::fromLatin1(names::kMainWindow));
  setWindowTitle(QStringLiteral("Tesselin"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(MainWindowFont());
  const QRect place = ToPixels(kPlace);
  setFixedSize(place.size());
  setGeometry(place);
  BuildControls();
  SetTabOrder();

  // The group list, filled once as the window loads: the text field keeps
  // "商管群" and no item is selected.
  for (const char* group : kGroups) {
    group_list_->addItem(QString::fromUtf8(group));
  }
  group_list_->setCurrentIndex(-1);
  group_list_->setEditText(QStringLiteral("商管群"));

  // When the window is shown, the focus is in the first box of the order.
  last_year_box_->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildControls() {
  using namespace names;
  const ControlMap controls = ui::BuildControls(*this, MainWindowControls());
  group_list_ = ControlOf<QComboBox>(controls, kGroupBox);
  last_year_box_ = ControlOf<QLineEdit>(controls, kLastYearBox);
  this_year_box_ = ControlOf<QLineEdit>(controls, kThisYearBox);
  import_button_ = ControlOf<QPushButton>(controls, kImportButton);
  import_status_ = ControlOf<QLabel>(controls, kImportStatus);
  score_boxes_ = SubjectControls<QLineEdit>(controls, kScoreBoxes);
  weighted_total_ = ControlOf<QLabel>(controls, kWeightedTotal);
  convert_button_ = ControlOf<QPushButton>(controls, kConvertButton);
  clear_scores_button_ = ControlOf<QPushButton>(controls, kClearScoresButton);
  last_year_top_boxes_ = SubjectControls<QLineEdit>(controls, kLastYearTopBoxes);
  this_year_top_boxes_ = SubjectControls<QLineEdit>(controls, kThisYearTopBoxes);
  grade_point_button_ = ControlOf<QPushButton>(controls, kGradePointButton);
  clear_top_scores_button_ = ControlOf<QPushButton>(controls, kClearTopScoresButton);
  lower_bound_cells_ = SubjectControls<QLabel>(controls, kLowerBoundCells);
  upper_bound_cells_ = SubjectControls<QLabel>(controls, kUpperBoundCells);
  lower_total_cell_ = ControlOf<QLabel>(controls, kLowerTotalCell);
  weighted_lower_total_cell_ = ControlOf<QLabel>(controls, kWeightedLowerTotalCell);
  upper_total_cell_ = ControlOf<QLabel>(controls, kUpperTotalCell);
  weighted_upper_total_cell_ = ControlOf<QLabel>(controls, kWeightedUpperTotalCell);
  rank_summary_ = ControlOf<QLabel>(controls, kRankSummary);
  lower_grade_point_cells_ = SubjectControls<QLabel>(controls, kLowerGradePointCells);
  upper_grade_point_cells_ = SubjectControls<QLabel>(controls, kUpperGradePointCells);
  lower_grade_point_total_cell_ = ControlOf<QLabel>(controls, kLowerGradePointTotalCell);
  upper_grade_point_total_cell_ = ControlOf<QLabel>(controls, kUpperGradePointTotalCell);
  grade_point_summary_ = ControlOf<QLabel>(controls, kGradePointSummary);
  leave_button_ = ControlOf<QPushButton>(controls, kLeaveButton);
  notice_ = ControlOf<QLabel>(controls, kNotice);
  notice_word_ = ControlOf<QLabel>(controls, kNoticeWord);

  // Both conversions wait for what they read: an import, then a rank
  // conversion.
  convert_button_->setEnabled(false);
  grade_point_button_->setEnabled(false);
  notice_word_->raise();

  connect(import_button_, &QPushButton::clicked, this, [this] { Import(); });
  connect(convert_button_, &QPushButton::clicked, this, [this] { ConvertRanks(); });
  connect(grade_point_button_, &QPushButton::clicked, this, [this] { ConvertGradePoints(); });
  connect(clear_scores_button_, &QPushButton::clicked, this, [this] { ClearScores(); });
  connect(clear_top_scores_button_, &QPushButton::clicked, this, [this] { ClearTopScores(); });
  connect(leave_button_, &QPushButton::clicked, this, [this] { Leave(); });
}

void MainWindow::AlignNotice() {
  // Where the gap begins, measured in the face actually used, against where
  // Label43 begins: the text of one of the two labels moves right by a left
  // margin so that both meet. Measured when first shown, so that loading
  // the window hidden opens no face.
  const QFontMetricsF metrics(notice_->font());
  const double gap_start = metrics.horizontalAdvance(QStringLiteral("各分數請輸入 "));
  const int offset = static_cast<int>(
      std::lround(static_cast<double>(notice_word_->x() - notice_->x()) - gap_start));
  if (offset >= 0) {
    notice_->setContentsMargins(offset, 0, 0, 0);
  } else {
    notice_word_->setContentsMargins(-offset, 0, 0, 0);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!notice_aligned_) {
    AlignNotice();
    notice_aligned_ = true;
  }
  QWidget::showEvent(event);
}

void MainWindow::SetTabOrder() {
  std::vector<QWidget*> order = {last_year_box_,       this_year_box_,  import_button_,
                                 score_boxes_[0],      score_boxes_[1], score_boxes_[2],
                                 score_boxes_[3],      score_boxes_[4], convert_button_,
                                 clear_scores_button_, leave_button_,   group_list_};
  for (std::size_t k = kSubjectCount; k-- > 0;) {
    order.push_back(last_year_top_boxes_[k]);
  }
  for (std::size_t k = kSubjectCount; k-- > 0;) {
    order.push_back(this_year_top_boxes_[k]);
  }
  order.push_back(clear_top_scores_button_);
  order.push_back(grade_point_button_);
  for (std::size_t k = 1; k < order.size(); ++k) {
    QWidget::setTabOrder(order[k - 1], order[k]);
  }
}

void MainWindow::Import() {
  const ImportResult result =
      ImportAction(data_folder_, ToUtf8(last_year_box_->text()), ToUtf8(this_year_box_->text()),
                   ToUtf8(group_list_->currentText()), tables_);
  if (!result.ok) {
    SetTextColour(*import_status_, kImportRed);
    import_status_->setText(QStringLiteral("匯入失敗"));
    ShowInformation(this, FromUtf8(kImportFailedMessage), FromUtf8(kMessageTitle));
    last_year_box_->setFocus();
    return;
  }
  for (std::size_t year = 0; year < kYearCount; ++year) {
    const auto& boxes =
        year == Index(ExamYear::LastYear) ? last_year_top_boxes_ : this_year_top_boxes_;
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      if (const std::optional<int> top = result.top_scores[year][k]) {
        boxes[k]->setText(FromUtf8(WholeToText(*top)));
      }
    }
  }
  convert_button_->setEnabled(true);
  SetTextColour(*import_status_, kImportGreen);
  import_status_->setText(QStringLiteral("匯入成功"));
  score_boxes_[0]->setFocus();
}

void MainWindow::ConvertRanks() {
  std::array<std::string, kSubjectCount> texts;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    texts[k] = ToUtf8(score_boxes_[k]->text());
  }
  const RankConversionOutcome outcome = RankPress(tables_, texts);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const QString text = FromUtf8(texts[k]);
    if (score_boxes_[k]->text() != text) {
      score_boxes_[k]->setText(text);
    }
  }
  if (!outcome.result) {
    // A raw score outside the tables: the run is refused and no result cell
    // changes; the caret goes to the score to correct.
    const Subject subject = outcome.out_of_range->subject;
    ShowInformation(this, FromUtf8(RawScoreRangeMessage(subject)), FromUtf8(kMessageTitle));
    score_boxes_[Index(subject)]->setFocus();
    return;
  }
  const RankCells cells = RankCellsOf(*outcome.result);
  weighted_total_->setText(FromUtf8(cells.weighted_total_text));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    lower_bound_cells_[k]->setText(FromUtf8(cells.lower[k]));
  }
  lower_total_cell_->setText(FromUtf8(cells.lower_total));
  weighted_lower_total_cell_->setText(FromUtf8(cells.weighted_lower_total));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    upper_bound_cells_[k]->setText(FromUtf8(cells.upper[k]));
  }
  upper_total_cell_->setText(FromUtf8(cells.upper_total));
  weighted_upper_total_cell_->setText(FromUtf8(cells.weighted_upper_total));
  rank_summary_->setText(FromUtf8(cells.summary_text));
  grade_point_button_->setEnabled(true);
}

void MainWindow::ConvertGradePoints() {
  GradePointInputs inputs;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    inputs.last_year_tops[k] = ToUtf8(last_year_top_boxes_[k]->text());
    inputs.this_year_tops[k] = ToUtf8(this_year_top_boxes_[k]->text());
    inputs.lower_bounds[k] = ToUtf8(lower_bound_cells_[k]->text());
    inputs.upper_bounds[k] = ToUtf8(upper_bound_cells_[k]->text());
    inputs.raw_scores[k] = ToUtf8(score_boxes_[k]->text());
  }
  const GradePointCells cells = GradePointPress(inputs);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    lower_grade_point_cells_[k]->setText(FromUtf8(cells.lower[k]));
  }
  lower_grade_point_total_cell_->setText(FromUtf8(cells.lower_total));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    upper_grade_point_cells_[k]->setText(FromUtf8(cells.upper[k]));
  }
  upper_grade_point_total_cell_->setText(FromUtf8(cells.upper_total));
  grade_point_summary_->setText(FromUtf8(cells.summary_text));
}

void MainWindow::ClearScores() {
  for (QLineEdit* box : score_boxes_) {
    box->clear();
  }
  score_boxes_[0]->setFocus();
}

void MainWindow::ClearTopScores() {
  for (QLineEdit* box : last_year_top_boxes_) {
    box->clear();
  }
  for (QLineEdit* box : this_year_top_boxes_) {
    box->clear();
  }
  last_year_top_boxes_[0]->setFocus();
}

void MainWindow::Leave() {
  ShowInformation(this, QStringLiteral("試算結果，僅供參考\n感謝您的使用！"),
                  QStringLiteral("關閉系統"));
  end_program_();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  end_program_();
}

}  // namespace tesselin::ui
