#pragma once

#include <array>

#include "core/subjects.h"

// The object name of every window and control, by role. People, tests and
// screen-reader scripts know the controls by these names, so they never
// change; the code names everything by its role and sets these as object
// names. Arrays run in subject order unless they say otherwise.
namespace tesselin::ui::names {

using SubjectNames = std::array<const char*, kSubjectCount>;

// The instructions window.
inline constexpr const char* kInstructionsWindow = "Form2";
inline constexpr const char* kInstructionText = "Label1";
inline constexpr const char* kInstructionsAttention = "Label5";
inline constexpr const char* kSpecialtyNote = "Label4";
inline constexpr const char* kStartButton = "Command2";
inline constexpr const char* kEndButton = "Command1";
inline constexpr const char* kCreditLine1 = "Label2";
inline constexpr const char* kCreditLine2 = "Label3";

// The main window.
inline constexpr const char* kMainWindow = "Form1";

// The frame "輸入年度": group, years and import.
inline constexpr const char* kYearFrame = "Frame2";
inline constexpr const char* kGroupBox = "Combo1";
inline constexpr const char* kLastYearCaption = "Label1";
inline constexpr const char* kLastYearBox = "Text1";
inline constexpr const char* kThisYearCaption = "Label2";
inline constexpr const char* kThisYearBox = "Text2";
inline constexpr const char* kImportButton = "Command1";
inline constexpr const char* kImportStatus = "Label33";

// The frame "成績輸入": raw scores and the rank-equivalent conversion.
inline constexpr const char* kScoreFrame = "Frame1";
inline constexpr SubjectNames kScoreCaptions = {"Label3", "Label4", "Label5", "Label6", "Label7"};
inline constexpr SubjectNames kScoreBoxes = {"t1", "t2", "t3", "t4", "t5"};
inline constexpr const char* kWeightedTotal = "Label32";
inline constexpr const char* kConvertButton = "Command2";
inline constexpr const char* kClearScoresButton = "Command3";

// The frame "年度各科最高分": top scores and the grade-point conversion.
inline constexpr const char* kTopScoreFrame = "Frame4";
inline constexpr SubjectNames kTopScoreCaptions = {"Label40", "Label39", "Label38", "Label37",
                                                   "Label36"};
inline constexpr SubjectNames kLastYearTopBoxes = {"tt1", "tt2", "tt3", "tt4", "tt5"};
inline constexpr SubjectNames kThisYearTopBoxes = {"tt6", "tt7", "tt8", "tt9", "tt10"};
inline constexpr const char* kLastYearTopCaption = "Label34";
inline constexpr const char* kThisYearTopCaption = "Label35";
inline constexpr const char* kGradePointButton = "Command6";
inline constexpr const char* kClearTopScoresButton = "Command5";

// The frame "成績換算結果": last year's bounds of the rank conversion.
inline constexpr const char* kBoundFrame = "Frame3";
// Column captions: the subjects, then 總分 and 加權.
inline constexpr std::array<const char*, 7> kBoundColumnCaptions = {
    "Label8", "Label9", "Label10", "Label11", "Label12", "Label13", "Label29"};
inline constexpr SubjectNames kLowerBoundCells = {"Label16", "Label17", "Label18", "Label19",
                                                  "Label20"};
inline constexpr const char* kLowerTotalCell = "Label21";
inline constexpr const char* kWeightedLowerTotalCell = "Label30";
inline constexpr SubjectNames kUpperBoundCells = {"Label22", "Label23", "Label24", "Label25",
                                                  "Label26"};
inline constexpr const char* kUpperTotalCell = "Label27";
inline constexpr const char* kWeightedUpperTotalCell = "Label31";
inline constexpr const char* kBoundLowerRowCaption = "Label14";
inline constexpr const char* kBoundUpperRowCaption = "Label15";
inline constexpr const char* kBoundRule = "Line1";
inline constexpr const char* kRankSummary = "Label28";

// The frame "級分換算結果": the grade points of the bounds.
inline constexpr const char* kGradePointFrame = "Frame5";
// Column captions: the subjects, then 總級分.
inline constexpr std::array<const char*, 6> kGradePointColumnCaptions = {
    "Label63", "Label62", "Label61", "Label60", "Label59", "Label58"};
inline constexpr SubjectNames kLowerGradePointCells = {"Label55", "Label54", "Label53", "Label52",
                                                       "Label51"};
inline constexpr const char* kLowerGradePointTotalCell = "Label50";
inline constexpr SubjectNames kUpperGradePointCells = {"Label49", "Label48", "Label47", "Label46",
                                                       "Label45"};
inline constexpr const char* kUpperGradePointTotalCell = "Label44";
inline constexpr const char* kGradePointLowerRowCaption = "Label57";
inline constexpr const char* kGradePointUpperRowCaption = "Label56";
inline constexpr const char* kGradePointRule = "Line2";
inline constexpr const char* kGradePointSummary = "Label64";

// On the main window itself: the notice and leaving.
inline constexpr const char* kAttention = "Label42";
inline constexpr const char* kNotice = "Label41";
inline constexpr const char* kNoticeWord = "Label43";
inline constexpr const char* kLeaveButton = "Command4";

}  // namespace tesselin::ui::names
