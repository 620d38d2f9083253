#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin {

// The line every result that leaves the program carries: at the foot of the
// picture and of a printed page, and first in the farewell message.
inline constexpr char kTrialNotice[] = "試算結果，僅供參考";

// The share of a year's examinees at or above score `index` (taken as 0 to
// 101): entry `index` of the cumulative table over entry 0. Returns nullopt
// when the year has no examinee in the subject (entry 0 is not above 0).
[[nodiscard]] std::optional<double> ShareAtOrAbove(const CumulativeTable& table, int index);

// A share as a percentage with one decimal, correctly rounded ("12.5%"); a
// share above 0 that would show as 0.0% shows as "0.1% 以內" instead, and
// one short of all that would show as 100.0% as "99.9% 以上".
[[nodiscard]] std::string PercentText(double share);

// A mark on an axis: where it lies (a score, or a share from 0 to 1) and its
// text.
struct AxisMark {
  double at = 0;
  std::string text;
};

// What the picture of one subject shows.
struct PlacePanel {
  Subject subject = Subject::Chinese;
  std::string heading;  // "國文"
  // "今年 82 分，約為去年 80 ~ 83 分" ("找不到" for a bound not found), or
  // "今年 82 分，去年找不到相當分數" when neither bound was found.
  std::string caption;
  // Each year's share at or above every score 0 to 100 (101 values), or
  // none when the year has no examinee in the subject.
  std::vector<double> last_year_shares;
  std::vector<double> this_year_shares;
  // The last-year band: from the lower of the two bounds less half a score
  // to the higher plus half a score, within 0 to 100; only when both bounds
  // were found and lie on the score axis (0 to 100).
  std::optional<std::array<double, 2>> band;
  // The bounds found on the score axis, each marked by a line.
  std::vector<int> bound_marks;
  // The candidate's score, on the axis (taken as 0 to 100), and this year's
  // share at its table index with its label "今年前 12.5%"; no share and an
  // empty label when this year has no examinee.
  double marker_score = 0;
  std::optional<double> candidate_share;
  std::string share_label;
};

// Everything the picture of one candidate's place shows, drawn the same way
// by every front end: the texts, the curves' points, the bands and marks.
struct PlacePicture {
  // "範例群：今年（115 學年度）成績在去年（114 學年度）的位置".
  std::string title;
  std::string name_line;  // "考生：…", empty without a name
  std::string subtitle;   // what the curves are
  std::array<PlacePanel, kSubjectCount> panels;
  std::string score_axis_caption;     // "分數"
  std::string share_axis_caption;     // "該分數以上的人數比例"
  std::vector<AxisMark> score_marks;  // 0, 20, …, 100
  std::vector<AxisMark> share_marks;  // 0%, 25%, …, 100%
  std::string no_data;                // "無資料", for a year without examinees
  // The legend: its heading, the captions of this year's curve, last year's
  // curve, the candidate's mark and the band, then the weighted-total line,
  // the summary line and the group.
  std::string legend_heading;
  std::string this_year_caption;
  std::string last_year_caption;
  std::string candidate_caption;
  std::string band_caption;
  std::string weighted_total_text;
  std::string summary_text;
  std::string group_line;
  std::string foot;  // kTrialNotice
};

// The picture of `scores` (subject order) converted on `tables` into
// `result` (ConvertRanks of the same scores), for the group as typed, the
// year parts of the two files' names ("114") and the candidate's name (empty
// for none).
[[nodiscard]] PlacePicture PlacePictureOf(std::string_view group, std::string_view last_year_part,
                                          std::string_view this_year_part, std::string_view name,
                                          const std::array<double, kSubjectCount>& scores,
                                          const ScoreTables& tables,
                                          const RankConversionResult& result);

}  // namespace tesselin
