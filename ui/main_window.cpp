/*
 * Builds the main window from one table of control declarations and runs its button handlers. The
 * constructor creates the controls, keeps pointers to those the handlers use and leaves both
 * conversion buttons disabled. Data then moves in steps: ImportClicked passes tables_ to the
 * import and fills the top-score boxes, ConvertClicked turns the raw scores into bounds through
 * tables_, and GradePointClicked reads those bounds back from the cell texts. A successful import
 * enables the rank conversion, and a successful rank conversion enables the grade points. Between
 * clicks the controls themselves hold the scores and results.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/grade_points.h"
#include "core/import.h"
#include "core/import_texts.h"
#include "core/place_picture.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "runtime/numbers.h"
#include "ui/control_names.h"
#include "ui/controls.h"
#include "ui/faces.h"
#include "ui/texts.h"

namespace tesselin::ui {
namespace {

using namespace names;
using K = ControlKind;

// Client area: 16695 x 9135 twips, its top-left corner at 990, 1275.
constexpr Twips kPlace{990, 1275, 16695, 9135};

// Short names for the alignment column of the table. They give the horizontal direction only.
// Frames, lines, buttons and the group list carry kLeft too, because each row fills the same
// fields.
constexpr Qt::AlignmentFlag kLeft = Qt::AlignLeft;
constexpr Qt::AlignmentFlag kCentre = Qt::AlignHCenter;
constexpr Qt::AlignmentFlag kRight = Qt::AlignRight;

constexpr FontDeclaration kFrameFont{Face::kMing, 14.25, true};
constexpr FontDeclaration kGridFont{Face::kMing, 14.25};
constexpr FontDeclaration kSummaryFont{Face::kMing, 15.75, true};
constexpr FontDeclaration kAttentionFont{Face::kKai, 18, true, true};
// Shared by the notice and the red word laid over its gap, so that the two read as one sentence.
// FitToFaces measures the gap with the notice's font, so a change here moves the gap as well.
constexpr FontDeclaration kNoticeFont{Face::kKai, 20.25, true, true};
constexpr FontDeclaration kWindow = kWindowFont;

// An empty optional: a control declared with it names no colour of its own, which is different
// from kBlack, an explicit colour.
constexpr std::optional<QRgb> kSystem;
constexpr std::optional<QRgb> kBlack = qRgb(0, 0, 0);
constexpr std::optional<QRgb> kDarkRed = qRgb(192, 0, 0);
constexpr std::optional<QRgb> kGreen = qRgb(0, 192, 0);
constexpr std::optional<QRgb> kBlue = qRgb(0, 0, 255);
constexpr std::optional<QRgb> kDarkBlue = qRgb(0, 0, 192);

// The same green as kGreen, the colour the status label is declared with. It is needed again at
// run time because a failed import turns the label red, and the next success has to turn it back.
const QColor kImportGreen(0, 192, 0);
const QColor kImportRed(255, 0, 0);

// Every control of the main window, once: kind, object name, frame, place
// and size in twips, text, alignment, font, colour, accessible name and
// accessible description. Frames come before the controls in them; the red
// word of the notice comes after the notice, so that it lies above it.
// clang-format off
constexpr ControlDeclaration kControls[] = {
  // The frame "輸入年度": group, years and import.
  {K::kFrame,     kYearFrame,       nullptr,    {240, 240, 7935, 1095},  "輸入年度",  kLeft,   kFrameFont, kSystem, "", ""},
  {K::kGroupList, kGroupBox,        kYearFrame, {240, 480, 1575, 360},   "",          kLeft,   kWindow,    kSystem, "學群", ""},
  {K::kLabel,     kLastYearCaption, kYearFrame, {1920, 480, 855, 375},   "去年：",    kCentre, kWindow,    kSystem, "", ""},
  {K::kTextBox,   kLastYearBox,     kYearFrame, {2760, 480, 735, 360},   "",          kLeft,   kWindow,    kSystem, "去年：", ""},
  {K::kLabel,     kThisYearCaption, kYearFrame, {3600, 480, 855, 375},   "今年：",    kLeft,   kWindow,    kSystem, "", ""},
  {K::kTextBox,   kThisYearBox,     kYearFrame, {4440, 480, 735, 360},   "",          kLeft,   kWindow,    kSystem, "今年：", ""},
  {K::kButton,    kImportButton,    kYearFrame, {5280, 480, 1215, 375},  "匯入資料",  kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,     kImportStatus,    kYearFrame, {6600, 480, 1215, 255},  "",          kCentre, kWindow,    kGreen,  "", "匯入狀態"},

  // The frame "成績輸入": raw scores and the rank-equivalent conversion.
  {K::kFrame,   kScoreFrame,        nullptr,     {240, 1560, 7935, 2175}, "成績輸入", kLeft,   kFrameFont, kSystem, "", ""},
  {K::kLabel,   kScoreCaptions[0],  kScoreFrame, {600, 480, 495, 375},    "國文",     kRight,  kWindow,    kSystem, "", ""},
  {K::kLabel,   kScoreCaptions[1],  kScoreFrame, {1920, 480, 495, 375},   "英文",     kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kScoreCaptions[2],  kScoreFrame, {3360, 480, 495, 375},   "數學",     kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kScoreCaptions[3],  kScoreFrame, {4800, 480, 495, 375},   "專一",     kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kScoreCaptions[4],  kScoreFrame, {6240, 480, 495, 375},   "專二",     kLeft,   kWindow,    kSystem, "", ""},
  {K::kTextBox, kScoreBoxes[0],     kScoreFrame, {360, 840, 975, 375},    "",         kCentre, kWindow,    kSystem, "國文", ""},
  {K::kTextBox, kScoreBoxes[1],     kScoreFrame, {1680, 840, 975, 375},   "",         kCentre, kWindow,    kSystem, "英文", ""},
  {K::kTextBox, kScoreBoxes[2],     kScoreFrame, {3120, 840, 975, 375},   "",         kCentre, kWindow,    kSystem, "數學", ""},
  {K::kTextBox, kScoreBoxes[3],     kScoreFrame, {4560, 840, 975, 375},   "",         kCentre, kWindow,    kSystem, "專一", ""},
  {K::kTextBox, kScoreBoxes[4],     kScoreFrame, {6000, 840, 975, 375},   "",         kCentre, kWindow,    kSystem, "專二", ""},
  {K::kLabel,   kWeightedTotal,     kScoreFrame, {360, 1560, 2415, 375},  "",         kLeft,   kWindow,    kSystem, "", "加權總分"},
  {K::kButton,  kConvertButton,     kScoreFrame, {4080, 1440, 1815, 495}, "開始換算", kLeft,   kWindow,    kSystem, "", ""},
  {K::kButton,  kClearScoresButton, kScoreFrame, {6000, 1440, 1815, 495}, "清除重填", kLeft,   kWindow,    kSystem, "", ""},

  // The frame "年度各科最高分": top scores and the grade-point conversion.
  {K::kFrame,   kTopScoreFrame,        nullptr,        {240, 3960, 7935, 2655}, "年度各科最高分", kLeft,   kFrameFont, kSystem, "", ""},
  {K::kLabel,   kTopScoreCaptions[0],  kTopScoreFrame, {1320, 480, 495, 375},   "國文",           kRight,  kWindow,    kSystem, "", ""},
  {K::kLabel,   kTopScoreCaptions[1],  kTopScoreFrame, {2640, 480, 495, 375},   "英文",           kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kTopScoreCaptions[2],  kTopScoreFrame, {4080, 480, 495, 375},   "數學",           kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kTopScoreCaptions[3],  kTopScoreFrame, {5520, 480, 495, 375},   "專一",           kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kTopScoreCaptions[4],  kTopScoreFrame, {6960, 480, 495, 375},   "專二",           kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kLastYearTopCaption,   kTopScoreFrame, {240, 840, 735, 375},    "去年：",         kLeft,   kWindow,    kSystem, "", ""},
  {K::kLabel,   kThisYearTopCaption,   kTopScoreFrame, {240, 1440, 735, 495},   "今年：",         kLeft,   kWindow,    kSystem, "", ""},
  {K::kTextBox, kLastYearTopBoxes[0],  kTopScoreFrame, {1080, 840, 975, 375},   "",               kCentre, kWindow,    kSystem, "去年 國文", ""},
  {K::kTextBox, kLastYearTopBoxes[1],  kTopScoreFrame, {2400, 840, 975, 375},   "",               kCentre, kWindow,    kSystem, "去年 英文", ""},
  {K::kTextBox, kLastYearTopBoxes[2],  kTopScoreFrame, {3840, 840, 975, 375},   "",               kCentre, kWindow,    kSystem, "去年 數學", ""},
  {K::kTextBox, kLastYearTopBoxes[3],  kTopScoreFrame, {5280, 840, 975, 375},   "",               kCentre, kWindow,    kSystem, "去年 專一", ""},
  {K::kTextBox, kLastYearTopBoxes[4],  kTopScoreFrame, {6720, 840, 975, 375},   "",               kCentre, kWindow,    kSystem, "去年 專二", ""},
  {K::kTextBox, kThisYearTopBoxes[0],  kTopScoreFrame, {1080, 1440, 975, 375},  "",               kCentre, kWindow,    kSystem, "今年 國文", ""},
  {K::kTextBox, kThisYearTopBoxes[1],  kTopScoreFrame, {2400, 1440, 975, 375},  "",               kCentre, kWindow,    kSystem, "今年 英文", ""},
  {K::kTextBox, kThisYearTopBoxes[2],  kTopScoreFrame, {3840, 1440, 975, 375},  "",               kCentre, kWindow,    kSystem, "今年 數學", ""},
  {K::kTextBox, kThisYearTopBoxes[3],  kTopScoreFrame, {5280, 1440, 975, 375},  "",               kCentre, kWindow,    kSystem, "今年 專一", ""},
  {K::kTextBox, kThisYearTopBoxes[4],  kTopScoreFrame, {6720, 1440, 975, 375},  "",               kCentre, kWindow,    kSystem, "今年 專二", ""},
  {K::kButton,  kGradePointButton,     kTopScoreFrame, {4080, 2040, 1815, 495}, "開始換算",       kLeft,   kWindow,    kSystem, "", ""},
  {K::kButton,  kClearTopScoresButton, kTopScoreFrame, {6000, 2040, 1815, 495}, "清除重填",       kLeft,   kWindow,    kSystem, "", ""},

  // The frame "成績換算結果": last year's bounds. The first cell alone has a
  // larger font; the weighted column is dark red.
  {K::kFrame,        kBoundFrame,             nullptr,     {8400, 240, 7935, 3495}, "成績換算結果", kLeft,   kFrameFont, kSystem,   "", ""},
  {K::kLabel,        kBoundColumnCaptions[0], kBoundFrame, {720, 480, 615, 375},    "國文",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kBoundColumnCaptions[1], kBoundFrame, {1760, 480, 615, 375},   "英文",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kBoundColumnCaptions[2], kBoundFrame, {2800, 480, 615, 375},   "數學",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kBoundColumnCaptions[3], kBoundFrame, {3840, 480, 615, 375},   "專一",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kBoundColumnCaptions[4], kBoundFrame, {4880, 480, 615, 375},   "專二",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kBoundColumnCaptions[5], kBoundFrame, {5920, 480, 615, 375},   "總分",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kBoundColumnCaptions[6], kBoundFrame, {6960, 480, 615, 375},   "加權",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kWrappedLabel, kBoundLowerRowCaption,   kBoundFrame, {120, 960, 495, 855},    "下限",         kCentre, kGridFont,  kBlue,     "", ""},
  {K::kLabel,        kLowerBoundCells[0],     kBoundFrame, {720, 1080, 495, 615},   "",             kCentre, kGridFont,  kSystem,   "", "成績換算結果 下限 國文"},
  {K::kLabel,        kLowerBoundCells[1],     kBoundFrame, {1760, 1080, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 下限 英文"},
  {K::kLabel,        kLowerBoundCells[2],     kBoundFrame, {2800, 1080, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 下限 數學"},
  {K::kLabel,        kLowerBoundCells[3],     kBoundFrame, {3840, 1080, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 下限 專一"},
  {K::kLabel,        kLowerBoundCells[4],     kBoundFrame, {4880, 1080, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 下限 專二"},
  {K::kLabel,        kLowerTotalCell,         kBoundFrame, {5920, 1080, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 下限 總分"},
  {K::kLabel,        kWeightedLowerTotalCell, kBoundFrame, {6960, 1080, 495, 615},  "",             kCentre, kWindow,    kDarkRed,  "", "成績換算結果 下限 加權"},
  {K::kLine,         kBoundRule,              kBoundFrame, {600, 1920, 7080, 0},    "",             kLeft,   kWindow,    kSystem,   "", ""},
  {K::kWrappedLabel, kBoundUpperRowCaption,   kBoundFrame, {120, 2160, 495, 855},   "上限",         kCentre, kGridFont,  kDarkBlue, "", ""},
  {K::kLabel,        kUpperBoundCells[0],     kBoundFrame, {720, 2400, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 上限 國文"},
  {K::kLabel,        kUpperBoundCells[1],     kBoundFrame, {1760, 2400, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 上限 英文"},
  {K::kLabel,        kUpperBoundCells[2],     kBoundFrame, {2800, 2400, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 上限 數學"},
  {K::kLabel,        kUpperBoundCells[3],     kBoundFrame, {3840, 2400, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 上限 專一"},
  {K::kLabel,        kUpperBoundCells[4],     kBoundFrame, {4880, 2400, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 上限 專二"},
  {K::kLabel,        kUpperTotalCell,         kBoundFrame, {5920, 2400, 495, 615},  "",             kCentre, kWindow,    kSystem,   "", "成績換算結果 上限 總分"},
  {K::kLabel,        kWeightedUpperTotalCell, kBoundFrame, {6960, 2400, 495, 615},  "",             kCentre, kWindow,    kDarkRed,  "", "成績換算結果 上限 加權"},
  {K::kLabel,        kRankSummary,            nullptr,     {8400, 3960, 6375, 375}, "",             kCentre, kSummaryFont, kSystem, "", "成績換算結果"},

  // The frame "級分換算結果": the grade points of the bounds. The first cell
  // alone has a larger font.
  {K::kFrame,        kGradePointFrame,             nullptr,          {8280, 4560, 7935, 3495}, "級分換算結果", kLeft,   kFrameFont, kSystem,   "", ""},
  {K::kLabel,        kGradePointColumnCaptions[0], kGradePointFrame, {720, 480, 615, 375},     "國文",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kGradePointColumnCaptions[1], kGradePointFrame, {1920, 480, 615, 375},    "英文",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kGradePointColumnCaptions[2], kGradePointFrame, {3120, 480, 615, 375},    "數學",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kGradePointColumnCaptions[3], kGradePointFrame, {4320, 480, 615, 375},    "專一",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kGradePointColumnCaptions[4], kGradePointFrame, {5520, 480, 615, 375},    "專二",         kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kLabel,        kGradePointColumnCaptions[5], kGradePointFrame, {6600, 480, 855, 375},    "總級分",       kLeft,   kGridFont,  kBlack,    "", ""},
  {K::kWrappedLabel, kGradePointLowerRowCaption,   kGradePointFrame, {120, 960, 495, 855},     "下限",         kCentre, kGridFont,  kBlue,     "", ""},
  {K::kLabel,        kLowerGradePointCells[0],     kGradePointFrame, {720, 1080, 495, 615},    "",             kCentre, kGridFont,  kSystem,   "", "級分換算結果 下限 國文"},
  {K::kLabel,        kLowerGradePointCells[1],     kGradePointFrame, {1944, 1080, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 下限 英文"},
  {K::kLabel,        kLowerGradePointCells[2],     kGradePointFrame, {3168, 1080, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 下限 數學"},
  {K::kLabel,        kLowerGradePointCells[3],     kGradePointFrame, {4392, 1080, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 下限 專一"},
  {K::kLabel,        kLowerGradePointCells[4],     kGradePointFrame, {5616, 1080, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 下限 專二"},
  {K::kLabel,        kLowerGradePointTotalCell,    kGradePointFrame, {6840, 1080, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 下限 總級分"},
  {K::kLine,         kGradePointRule,              kGradePointFrame, {600, 1920, 7080, 0},     "",             kLeft,   kWindow,    kSystem,   "", ""},
  {K::kWrappedLabel, kGradePointUpperRowCaption,   kGradePointFrame, {120, 2160, 495, 855},    "上限",         kCentre, kGridFont,  kDarkBlue, "", ""},
  {K::kLabel,        kUpperGradePointCells[0],     kGradePointFrame, {720, 2400, 495, 615},    "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 上限 國文"},
  {K::kLabel,        kUpperGradePointCells[1],     kGradePointFrame, {1944, 2400, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 上限 英文"},
  {K::kLabel,        kUpperGradePointCells[2],     kGradePointFrame, {3168, 2400, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 上限 數學"},
  {K::kLabel,        kUpperGradePointCells[3],     kGradePointFrame, {4392, 2400, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 上限 專一"},
  {K::kLabel,        kUpperGradePointCells[4],     kGradePointFrame, {5616, 2400, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 上限 專二"},
  {K::kLabel,        kUpperGradePointTotalCell,    kGradePointFrame, {6840, 2400, 495, 615},   "",             kCentre, kWindow,    kSystem,   "", "級分換算結果 上限 總級分"},
  {K::kLabel,        kGradePointSummary,           nullptr,          {8280, 8280, 6375, 375},  "",             kCentre, kSummaryFont, kSystem, "", "級分換算結果"},

  // The notice: the red word lies above the gap of two full-width spaces in
  // the sentence, which reads as one; then leaving.
  {K::kLabel,  kAttention,   nullptr, {840, 7080, 1335, 615},   "注意！",                 kLeft, kAttentionFont, kDarkRed, "", ""},
  {K::kLabel,  kNotice,      nullptr, {2160, 7680, 5055, 495},  "各分數請輸入 　　成績！", kLeft, kNoticeFont,    kSystem,  "各分數請輸入原始成績！", ""},
  {K::kLabel,  kNoticeWord,  nullptr, {4920, 7680, 975, 615},   "原始",                   kLeft, kNoticeFont,    kDarkRed, "", ""},
  {K::kButton, kLeaveButton, nullptr, {14760, 8160, 1455, 495}, "結束離開",               kLeft, kWindow,        kSystem,  "", ""},
};
// clang-format on

// The Tab order: the top-score boxes run from right to left within each
// row, last year's row first.
constexpr const char* kTabOrder[] = {
    kLastYearBox,         kThisYearBox,         kImportButton,         kScoreBoxes[0],
    kScoreBoxes[1],       kScoreBoxes[2],       kScoreBoxes[3],        kScoreBoxes[4],
    kConvertButton,       kClearScoresButton,   kLeaveButton,          kGroupBox,
    kLastYearTopBoxes[4], kLastYearTopBoxes[3], kLastYearTopBoxes[2],  kLastYearTopBoxes[1],
    kLastYearTopBoxes[0], kThisYearTopBoxes[4], kThisYearTopBoxes[3],  kThisYearTopBoxes[2],
    kThisYearTopBoxes[1], kThisYearTopBoxes[0], kClearTopScoresButton, kGradePointButton};

// Collects the five controls of one row or column group in subject order, so that index k means
// the same subject in each array of the window and in the arrays handed to the core. Widget cannot
// be deduced from the arguments, so the caller names it, and it must fit the kind declared in
// kControls for those names.
template <typename Widget>
std::array<Widget*, kSubjectCount> SubjectControls(const ControlMap& controls,
                                                   const SubjectNames& subject_names) {
  std::array<Widget*, kSubjectCount> found{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    found[k] = ControlOf<Widget>(controls, subject_names[k]);
  }
  return found;
}

}  // namespace

// The order of the steps matters: the controls must exist before FindControls can look them up,
// and the member pointers must be set before the buttons are disabled and connected. The map of
// controls is local, so a control needed later has to be stored in a member here.
MainWindow::MainWindow(std::vector<std::filesystem::path> data_folders, EndProgram end_program)
    : data_folders_(std::move(data_folders)), end_program_(std::move(end_program)) {
  // Comes before BuildControls, which is handed font(): that call returns whatever font the window
  // has at that moment.
  SetUpWindow(*this, kMainWindow, kPlace, MainWindowFont());
  const ControlMap controls = BuildControls(*this, font(), kControls);
  FindControls(controls);
  // The two caption lists differ in length, seven columns for the bounds and six for the grade
  // points, so they are different array types. Viewing both as spans lets one loop gather all 13
  // labels for FitToFaces.
  for (const auto& names : {std::span<const char* const>(kBoundColumnCaptions),
                            std::span<const char* const>(kGradePointColumnCaptions)}) {
    for (const char* name : names) {
      column_captions_.push_back(ControlOf<QLabel>(controls, name));
    }
  }
  // setTabOrder links one pair at a time, so the loop starts at 1 and ties each control to the one
  // before it: the 24 names give 23 links. The pairs have to be set from first to last, because
  // each call places its second control right after its first.
  for (std::size_t k = 1; k < std::size(kTabOrder); ++k) {
    QWidget::setTabOrder(controls.at(kTabOrder[k - 1]), controls.at(kTabOrder[k]));
  }

  // Both conversions wait for what they read: an import, then a rank
  // conversion.
  convert_button_->setEnabled(false);
  // GradePointClicked reads the bound cells, which stay empty until a rank conversion has
  // succeeded. Nothing here disables either conversion button again once it is enabled, so a later
  // failed import or refused conversion leaves them usable.
  grade_point_button_->setEnabled(false);
  // The window is the context object of each connection, so Qt drops the connection when the
  // window is destroyed and no lambda can run with a dangling this.
  connect(import_button_, &QPushButton::clicked, this, [this] { ImportClicked(); });
  connect(convert_button_, &QPushButton::clicked, this, [this] { ConvertClicked(); });
  connect(grade_point_button_, &QPushButton::clicked, this, [this] { GradePointClicked(); });
  connect(clear_scores_button_, &QPushButton::clicked, this, [this] { ClearScoresClicked(); });
  connect(clear_top_scores_button_, &QPushButton::clicked, this,
          [this] { ClearTopScoresClicked(); });
  connect(leave_button_, &QPushButton::clicked, this, [this] { LeaveClicked(); });

  // The group list, filled once as the window loads: the text field keeps
  // "商管群" and no item is selected.
  for (const char* group : kGroups) {
    group_list_->addItem(QString::fromUtf8(group));
  }
  // Has to follow the loop, because Qt selects the first item by itself when it is added to an
  // empty list. Clearing the selection also empties the text field, so the default text is set
  // after it. ImportClicked reads the text field, not the selected index, so an import works with
  // no item selected.
  group_list_->setCurrentIndex(-1);
  group_list_->setEditText(QStringLiteral("商管群"));

  // When the window is shown, the focus is in the first box of the order.
  last_year_box_->setFocus();
}

MainWindow::~MainWindow() = default;

// Resolves the object names to typed pointers once, so that the handlers never search by name. A
// control that a handler needs must have a row in kControls and a line here, and the widget type
// asked for must match the kind in its row. Runs once, from the constructor, before any member
// pointer is used.
void MainWindow::FindControls(const ControlMap& controls) {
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
}

// Corrects the layout for the fonts actually in use, which may be wider or narrower than the
// declared ones. Runs from the first showEvent. It depends on column_captions_, notice_ and
// notice_word_, which the constructor has filled by then.
void MainWindow::FitToFaces() {
  // The grids' column captions are drawn smaller where a substitute face is
  // wider than their cells.
  for (QLabel* caption : column_captions_) {
    SetFittedText(*caption, caption->text());
  }
  // Where the gap of the notice begins, measured in the face actually used,
  // against where the notice's word (kNoticeWord) begins: the text of one of
  // the two labels moves right by a left margin so that both meet.
  const QFontMetricsF metrics(notice_->font());
  // Width of the sentence up to and including its ordinary space, which is where the two
  // full-width spaces begin. The literal must stay equal to the start of the kNotice text in
  // kControls: if only one of them changes, the red word lands in the wrong place.
  const double gap_start = metrics.horizontalAdvance(QStringLiteral("各分數請輸入 "));
  // Both labels lie directly in the window, not in a frame, so their x values can be compared. The
  // places are 2160 and 4920 twips, 2760 apart, which is 184 pixels at 15 twips each. A sentence
  // start 170 pixels wide gives an offset of 14, and one 200 pixels wide gives -16.
  const int offset = static_cast<int>(
      std::lround(static_cast<double>(notice_word_->x() - notice_->x()) - gap_start));
  if (offset >= 0) {
    // The gap begins too far left, so the sentence moves right: with an offset of 14, its gap goes
    // from 170 to 184, where the word stands. An offset of 0 sets an empty margin and changes
    // nothing.
    notice_->setContentsMargins(offset, 0, 0, 0);
  } else {
    // The gap begins to the right of the word, so the word moves instead. The sign is turned
    // because a margin pushes the text right only when positive: an offset of -16 becomes a margin
    // of 16.
    notice_word_->setContentsMargins(-offset, 0, 0, 0);
  }
}

// Qt sends a show event each time the window appears again, for example after being minimised, so
// the flag limits the fitting to the first one. The fitting runs before the event is passed on, so
// the texts are already in place when the window is drawn.
void MainWindow::showEvent(QShowEvent* event) {
  if (!fitted_to_faces_) {
    FitToFaces();
    fitted_to_faces_ = true;
  }
  QWidget::showEvent(event);
}

// Reads the two years and the group as text and hands them to ImportTables together with tables_,
// which ConvertClicked reads later. The result says whether the import succeeded and carries the
// top scores found. On failure the boxes and the buttons stay as they are, and only the status, a
// message and the focus change.
void MainWindow::ImportClicked() {
  const ImportResult result =
      ImportTables(data_folders_, ToUtf8(last_year_box_->text()), ToUtf8(this_year_box_->text()),
                   ToUtf8(group_list_->currentText()), tables_);
  if (!result.ok) {
    // The colour is set on both paths, since the label keeps the one from the previous import.
    SetTextColour(*import_status_, kImportRed);
    import_status_->setText(FromUtf8(kImportFailedStatus));
    ShowInformation(this, FromUtf8(kImportFailedMessage), FromUtf8(kMessageTitle));
    last_year_box_->setFocus();
    return;
  }
  for (std::size_t year = 0; year < kYearCount; ++year) {
    // Both arrays have the same type, so this binds a reference to one of the members and copies
    // nothing. Index turns the enum value into the position used in top_scores.
    const auto& boxes =
        year == Index(ExamYear::LastYear) ? last_year_top_boxes_ : this_year_top_boxes_;
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      // Tests whether a top score is present, not whether it is nonzero: a top score of 0 is
      // written like any other. Where none was found, the box keeps its text, so a value typed by
      // hand or left from an earlier import stays.
      if (const std::optional<int> top = result.top_scores[year][k]) {
        boxes[k]->setText(FromUtf8(WholeToText(*top)));
      }
    }
  }
  // Reached only after a successful import, so the rank conversion cannot be started before there
  // are tables to read.
  convert_button_->setEnabled(true);
  SetTextColour(*import_status_, kImportGreen);
  import_status_->setText(FromUtf8(kImportSucceededStatus));
  score_boxes_[0]->setFocus();
}

// Reads the five raw scores, converts them through tables_ and fills the bounds grid. The run is
// all or nothing for the results: the conversion is finished before the first result cell is
// written, so a refusal leaves the previous results complete. The score boxes are the exception,
// as they are normalised before the check.
void MainWindow::ConvertClicked() {
  std::array<std::string, kSubjectCount> typed;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    typed[k] = ToUtf8(score_boxes_[k]->text());
  }
  // An empty box shows "0" from now on, whether the run is refused or not.
  const ScoreBoxes boxes = ReadScoreBoxes(typed);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const QString text = FromUtf8(boxes.texts[k]);
    // Writes only the boxes whose text really changes. Setting the text of a QLineEdit moves its
    // cursor to the end and clears its selection and undo history, even when the text is the same.
    if (score_boxes_[k]->text() != text) {
      score_boxes_[k]->setText(text);
    }
  }
  const RankConversionOutcome outcome = ConvertRanks(tables_, boxes.scores);
  // The outcome holds either a result or the subject that was out of range. out_of_range is read
  // below without a test, so ConvertRanks must set it whenever it returns no result.
  if (!outcome.result) {
    // A raw score outside the tables: the run is refused and no result cell
    // changes; the caret goes to the score to correct.
    const Subject subject = outcome.out_of_range->subject;
    ShowInformation(this, FromUtf8(RawScoreRangeMessage(subject)), FromUtf8(kMessageTitle));
    // Index maps the refused subject to its box: the score boxes are stored in subject order, so
    // no search is needed.
    score_boxes_[Index(subject)]->setFocus();
    return;
  }
  // Turns the numbers into the exact texts of the grid. The bound texts are not only for display:
  // GradePointClicked reads them back from the cells, so their format must stay one that
  // ReadGradePointTexts understands.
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
  SetFittedText(*rank_summary_, FromUtf8(cells.summary_text));
  // Comes last, when the bound cells that the grade-point conversion reads have been filled. A
  // refused run returns earlier and does not reach this line.
  grade_point_button_->setEnabled(true);
}

// Takes its whole input from the controls: the bounds from the cells ConvertClicked last filled,
// the top scores and raw scores from the boxes as they stand at the click. The top scores may
// therefore come from the import or be typed by hand. It does not touch tables_.
void MainWindow::GradePointClicked() {
  GradePointTexts texts;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    texts.last_year_tops[k] = ToUtf8(last_year_top_boxes_[k]->text());
    texts.this_year_tops[k] = ToUtf8(this_year_top_boxes_[k]->text());
    texts.lower_bounds[k] = ToUtf8(lower_bound_cells_[k]->text());
    texts.upper_bounds[k] = ToUtf8(upper_bound_cells_[k]->text());
    texts.raw_scores[k] = ToUtf8(score_boxes_[k]->text());
  }
  // Three steps in one line: the texts are parsed, the values converted to grade points, and the
  // results turned into cell texts. Unlike ConvertClicked, this handler has no refusal path, so
  // each click rewrites the whole grid and its summary.
  const GradePointCells cells = GradePointCellsOf(ConvertGradePoints(ReadGradePointTexts(texts)));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    lower_grade_point_cells_[k]->setText(FromUtf8(cells.lower[k]));
  }
  lower_grade_point_total_cell_->setText(FromUtf8(cells.lower_total));
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    upper_grade_point_cells_[k]->setText(FromUtf8(cells.upper[k]));
  }
  upper_grade_point_total_cell_->setText(FromUtf8(cells.upper_total));
  SetFittedText(*grade_point_summary_, FromUtf8(cells.summary_text));
}

// Empties only the raw scores. The weighted total, the bounds and the state of the buttons stay
// until the next conversion. If ConvertClicked runs straight after this, it reads the five empty
// boxes and fills them with "0".
void MainWindow::ClearScoresClicked() {
  for (QLineEdit* box : score_boxes_) {
    box->clear();
  }
  score_boxes_[0]->setFocus();
}

// Empties both rows of top scores but leaves the grade-point grid and tables_ alone. The import
// does not refill the boxes by itself: the values return only when it is run again or they are
// typed in.
void MainWindow::ClearTopScoresClicked() {
  for (QLineEdit* box : last_year_top_boxes_) {
    box->clear();
  }
  for (QLineEdit* box : this_year_top_boxes_) {
    box->clear();
  }
  // The first subject, at the left end of the row. In the Tab order this box is the last of last
  // year's row, so Tab moves from here to this year's row.
  last_year_top_boxes_[0]->setFocus();
}

// The one way out that shows a farewell box: closeEvent ends the program without it. The box comes
// before end_program_, which ends the program and would leave no time for a message. The text is
// the trial notice with the thanks on a new line below it.
void MainWindow::LeaveClicked() {
  ShowInformation(this, FromUtf8(kTrialNotice) + QStringLiteral("\n感謝您的使用！"),
                  QStringLiteral("關閉系統"));
  end_program_();
}

// Qt sends this event for a close() call as well as for the title bar, so any closing of this
// window ends the program. There is no condition like the started_ test of the instructions
// window, because no other window takes over after this one.
void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  end_program_();
}

}  // namespace tesselin::ui
