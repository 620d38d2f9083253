#pragma once

#include <array>
#include <string>

#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/subjects.h"

namespace tesselin {

// The texts the conversions' results are shown as, made here from their
// numbers for every front end: the window's cells, the CLI's lines and JSON,
// the page and the picture.

// A rank conversion as shown: last year's lower and upper bound of each
// subject, the totals and weighted totals of both, the weighted-total line
// and the summary line.
struct RankCells {
  std::array<std::string, kSubjectCount> lower;  // "0" where not found
  std::array<std::string, kSubjectCount> upper;  // "0" where not found
  std::string lower_total;
  std::string weighted_lower_total;
  std::string upper_total;
  std::string weighted_upper_total;
  std::string weighted_total_text;  // "加權總分：429"
  std::string summary_text;         // "今年分數 429分，約為去年 398 ~ 450"
};

// The texts of `result`: whole numbers as WholeToText writes them, the
// weighted total as DoubleToText writes it.
[[nodiscard]] RankCells RankCellsOf(const RankConversionResult& result);

// A grade-point conversion as shown: last year's grade point of each lower
// and upper bound ("1" where the subject has no band), the two totals, and
// the summary line, "今年級分： 55級分，約為去年 54 ~ 56 級分".
struct GradePointCells {
  std::array<std::string, kSubjectCount> lower;
  std::array<std::string, kSubjectCount> upper;
  std::string lower_total;
  std::string upper_total;
  std::string summary_text;
};

// The texts of `result`, whole numbers as WholeToText writes them.
[[nodiscard]] GradePointCells GradePointCellsOf(const GradePointResult& result);

// The message that refuses a raw score outside the valid range, naming the
// subject: "國文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數".
[[nodiscard]] std::string RawScoreRangeMessage(Subject subject);

// The message that refuses a raw score that is not a number, naming the
// subject: "國文成績不是數字：請輸入 -0.5 以上、未滿 100.5 的分數".
[[nodiscard]] std::string ScoreNotANumberMessage(Subject subject);

// The message that refuses a top score that is not a number, naming its
// year and subject: "去年國文最高分不是數字：請輸入數字".
[[nodiscard]] std::string TopScoreNotANumberMessage(const TopScoreBox& box);

}  // namespace tesselin
