#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/subjects.h"

namespace tesselin {

// The band width of a top score: the top score's 15-digit text read back as a
// number, divided by 15, multiplied by 100, plus 0.5, floored, divided by
// 100, each step a double operation in this order. So w is top / 15 rounded
// half up to hundredths (6.67 for 100, 6.6 for 99, 0 for tops from -0.075 up
// to 0.075). A top score that is not finite gives NaN.
[[nodiscard]] double BandWidth(double top);

// The grade point (級分) of `score` against `top`: with w = BandWidth(top), a
// counter starting at `top` and a grade point starting at 15, each pass tests
// score >= counter - w, and otherwise lowers the grade point by 1 and adds -w
// to the counter. Passes run while the counter is >= 0 (w > 0) or <= 0
// (w < 0); they are not capped at 15, so 0 and negative grade points occur.
// With w = 0 only a top of exactly 0 gets a pass (edge 0). Returns nullopt
// (no band) when no pass matches, and for a score or top that is NaN. The
// search always ends: the counter moves toward 0 by |w| ≈ |top| / 15 each
// pass, so even the smallest tops take no more than about 25 passes.
[[nodiscard]] std::optional<int> FindGradePoint(double top, double score);

// Last year's grade point of a bound: FindGradePoint(last year's top, the
// bound as shown and read back), or 1 where the subject has no band.
[[nodiscard]] int ShownGradePoint(double last_top, double bound);

// FindGradePoint above is the definition; the steps below are derived from
// it, because a whole class converted at once needs a grade point in a few
// comparisons while the search may take 25 passes per score.
//
// One step of a grade-point lookup: every score from `from` up to the next
// step's `from` gets `grade_point` (nullopt: no band).
struct GradePointStep {
  double from = 0;
  std::optional<int> grade_point;
};

// FindGradePoint(top, ·) over the valid raw scores as a step function: the
// steps in increasing order of `from`, the first one starting at
// kMinRawScore. The steps are found by bisection over the doubles with
// FindGradePoint itself, so every valid raw score gets exactly the grade point
// FindGradePoint gives it (the grade point never falls as the score rises).
[[nodiscard]] std::vector<GradePointStep> GradePointSteps(double top);

// The grade point of a valid raw score in steps made by GradePointSteps.
[[nodiscard]] std::optional<int> LookUpGradePoint(const std::vector<GradePointStep>& steps,
                                                  double score);

// The results of one grade-point conversion, as texts.
struct GradePointCells {
  // Last year's grade point of each lower bound and each upper bound,
  // subject order, or "1" where the subject has no band.
  std::array<std::string, kSubjectCount> lower;
  std::array<std::string, kSubjectCount> upper;
  std::string lower_total;
  std::string upper_total;
  // This year's grade point of each raw score (nullopt: no band, adds 0).
  std::array<std::optional<int>, kSubjectCount> this_year{};
  int this_year_total = 0;
  // "今年級分： 55級分，約為去年 54 ~ 56 級分".
  std::string summary_text;
};

// What a grade-point conversion reads, each as the text shown, in subject
// order: the top scores of both years, last year's lower and upper bounds
// from the rank conversion, and this year's raw scores.
struct GradePointInputs {
  std::array<std::string, kSubjectCount> last_year_tops;
  std::array<std::string, kSubjectCount> this_year_tops;
  std::array<std::string, kSubjectCount> lower_bounds;
  std::array<std::string, kSubjectCount> upper_bounds;
  std::array<std::string, kSubjectCount> raw_scores;
};

// The whole grade-point conversion of those texts. Every text is read by the
// leading-number rule (0 when it has none).
[[nodiscard]] GradePointCells GradePointPress(const GradePointInputs& inputs);

}  // namespace tesselin
