#pragma once

#include <array>
#include <cstdint>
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

// What a grade-point conversion reads, in subject order: the top scores of
// both years, last year's lower and upper bounds from the rank conversion,
// and this year's raw scores.
struct GradePointInputs {
  std::array<double, kSubjectCount> last_year_tops{};
  std::array<double, kSubjectCount> this_year_tops{};
  std::array<double, kSubjectCount> lower_bounds{};
  std::array<double, kSubjectCount> upper_bounds{};
  std::array<double, kSubjectCount> raw_scores{};
};

// The same, each as the text of its box or cell.
struct GradePointTexts {
  std::array<std::string, kSubjectCount> last_year_tops;
  std::array<std::string, kSubjectCount> this_year_tops;
  std::array<std::string, kSubjectCount> lower_bounds;
  std::array<std::string, kSubjectCount> upper_bounds;
  std::array<std::string, kSubjectCount> raw_scores;
};

// The numbers those texts give: each read by the leading-number rule as the
// characters it shows (TypedLeadingNumber: "８０" is 80; 0 when it has none).
[[nodiscard]] GradePointInputs ReadGradePointTexts(const GradePointTexts& texts);

// A top-score box: its year and subject.
struct TopScoreBox {
  ExamYear year = ExamYear::LastYear;
  Subject subject = Subject::Chinese;
};

// For a front end that takes only numbers (the page, as tesselin-cli takes
// --top-last and --top-this): the first top-score box, last year's five and
// then this year's in subject order, whose text is neither empty nor a
// number as a person types it (TypedStrictNumber). Returns nullopt when every
// box is empty or holds a number; ReadGradePointTexts then reads each of them
// as that number (an empty box as 0).
[[nodiscard]] std::optional<TopScoreBox> FirstTopScoreNotANumber(const GradePointTexts& texts);

// The numbers of one grade-point conversion (GradePointCellsOf makes the
// texts they are shown as).
struct GradePointResult {
  // Last year's grade point of each lower bound and each upper bound
  // (ShownGradePoint: 1 where the subject has no band), and their totals.
  std::array<int, kSubjectCount> lower_grade_points{};
  std::array<int, kSubjectCount> upper_grade_points{};
  std::int64_t lower_grade_point_total = 0;
  std::int64_t upper_grade_point_total = 0;
  // This year's grade point of each raw score against this year's top
  // (nullopt: no band, adds 0), and their total.
  std::array<std::optional<int>, kSubjectCount> this_year{};
  int this_year_total = 0;
};

// The whole grade-point conversion of `inputs`.
[[nodiscard]] GradePointResult ConvertGradePoints(const GradePointInputs& inputs);

}  // namespace tesselin
