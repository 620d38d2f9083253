#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/subjects.h"

namespace tesselin {

// The band width of a top score: the top score's 15-digit text read back as a
// number, divided by 15, multiplied by 100, plus 0.5, floored, divided by
// 100, each step a double operation in this order. So w is top / 15 rounded
// half up to hundredths (6.67 for 100, 6.6 for 99, 0 for tops from -0.075 up
// to 0.075). A top score that is not finite gives NaN.
double BandWidth(double top);

// The grade point (級分) of `score` against `top`: with w = BandWidth(top), a
// counter starting at `top` and a grade point starting at 15, each pass tests
// score >= counter - w, and otherwise lowers the grade point by 1 and adds -w
// to the counter. Passes run while the counter is >= 0 (w > 0) or <= 0
// (w < 0); they are not capped at 15, so 0 and negative grade points occur.
// With w = 0 only a top of exactly 0 gets a pass (edge 0). Returns nullopt
// (no band) when no pass matches, and for a score or top that is NaN. The
// search always ends: the counter moves toward 0 by |w| ≈ |top| / 15 each
// pass, so even the smallest tops take no more than about 25 passes.
std::optional<int> FindGradePoint(double top, double score);

// The texts of one press of the grade-point conversion.
struct GradePointCells {
  // Label55..Label51 (lower row) and Label49..Label45 (upper row), subject
  // order: the grade point, or "1" where the subject has no band.
  std::array<std::string, kSubjectCount> lower;
  std::array<std::string, kSubjectCount> upper;
  std::string lower_total;  // Label50
  std::string upper_total;  // Label44
  // This year's grade point of each raw score (nullopt: no band, adds 0).
  std::array<std::optional<int>, kSubjectCount> this_year{};
  int this_year_total = 0;
  // Label64: "今年級分： 55級分，約為去年 54 ~ 56 級分".
  std::string summary_text;
};

// The texts a press reads, each as the control holds it.
struct GradePointInputs {
  std::array<std::string, kSubjectCount> last_year_tops;  // tt1..tt5
  std::array<std::string, kSubjectCount> this_year_tops;  // tt6..tt10
  std::array<std::string, kSubjectCount> lower_bounds;    // Label16..Label20
  std::array<std::string, kSubjectCount> upper_bounds;    // Label22..Label26
  std::array<std::string, kSubjectCount> raw_scores;      // t1..t5
};

// The whole press of the grade-point conversion, free of window code. Every
// text is read by the leading-number rule (0 when it has none).
GradePointCells GradePointPress(const GradePointInputs& inputs);

}  // namespace tesselin
