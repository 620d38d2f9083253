/*
 * Builds the Chinese texts shown for finished conversions and for refused entries. Every function
 * works from its argument alone and returns its strings by value, so the calls need no order. The
 * two that fill cells format the totals first and then build the summary line from those same
 * strings, so the line and the cells show the same digits.
 */
#include "core/result_texts.h"

#include <cstdint>

#include "runtime/numbers.h"

namespace tesselin {

RankCells RankCellsOf(const RankConversionResult& result) {
  RankCells cells;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    cells.lower[k] = WholeToText(result.bounds[k].lower.value_or(0));
    cells.upper[k] = WholeToText(result.bounds[k].upper.value_or(0));
  }
  cells.lower_total = WholeToText(result.lower_total);
  cells.weighted_lower_total = WholeToText(result.weighted_lower_total);
  cells.upper_total = WholeToText(result.upper_total);
  cells.weighted_upper_total = WholeToText(result.weighted_upper_total);
  // Formatted once for both lines below, so a fraction reads the same in each.
  const std::string total = DoubleToText(result.weighted_total);
  cells.weighted_total_text = "加權總分：" + total;
  // The range takes the weighted totals, not the plain ones, because the score beside it is
  // weighted too.
  cells.summary_text = "今年分數 " + total + "分，約為去年 " + cells.weighted_lower_total + " ~ " +
                       cells.weighted_upper_total;
  return cells;
}

GradePointCells GradePointCellsOf(const GradePointResult& result) {
  GradePointCells cells;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    cells.lower[k] = WholeToText(result.lower_grade_points[k]);
    cells.upper[k] = WholeToText(result.upper_grade_points[k]);
  }
  cells.lower_total = WholeToText(result.lower_grade_point_total);
  cells.upper_total = WholeToText(result.upper_grade_point_total);
  cells.summary_text = "今年級分： " + WholeToText(result.this_year_total) + "級分，約為去年 " +
                       cells.lower_total + " ~ " + cells.upper_total + " 級分";
  return cells;
}

std::string RawScoreRangeMessage(Subject subject) {
  std::string message(SubjectCaption(subject));
  message += "成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數";
  return message;
}

std::string ScoreNotANumberMessage(Subject subject) {
  std::string message(SubjectCaption(subject));
  message += "成績不是數字：請輸入 -0.5 以上、未滿 100.5 的分數";
  return message;
}

std::string TopScoreNotANumberMessage(const TopScoreBox& box) {
  std::string message(box.year == ExamYear::LastYear ? "去年" : "今年");
  message += SubjectCaption(box.subject);
  message += "最高分不是數字：請輸入數字";
  return message;
}

}  // namespace tesselin
