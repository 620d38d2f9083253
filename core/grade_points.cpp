#include "core/grade_points.h"

#include <cmath>
#include <limits>

#include "runtime/numbers.h"

namespace tesselin {

double BandWidth(double top) {
  if (!std::isfinite(top)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The top score as the run time writes it, read back: at most 15
  // significant digits survive.
  const double shown = StrictNumber(DoubleToText(top)).value_or(top);
  const double hundredths = shown / 15.0 * 100.0 + 0.5;
  const double n = Floor(hundredths);
  return n / 100.0;
}

std::optional<int> FindGradePoint(double top, double score) {
  const double w = BandWidth(top);
  if (std::isnan(w) || std::isnan(score)) {
    return std::nullopt;
  }
  double counter = top;
  int grade_point = 15;
  if (w == 0) {
    // The counter would never move: only a top of exactly 0 gets its one pass.
    if (top == 0 && score >= counter - w) {
      return grade_point;
    }
    return std::nullopt;
  }
  while (w > 0 ? counter >= 0 : counter <= 0) {
    const double edge = counter - w;
    if (score >= edge) {
      return grade_point;
    }
    grade_point -= 1;
    counter = counter + (-w);
  }
  return std::nullopt;
}

GradePointCells GradePointPress(const GradePointInputs& inputs) {
  GradePointCells cells;
  std::array<double, kSubjectCount> last_tops{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    last_tops[k] = LeadingNumber(inputs.last_year_tops[k]);
  }
  const auto row = [&](const std::array<std::string, kSubjectCount>& bounds,
                       std::array<std::string, kSubjectCount>& out, std::string& total_text) {
    std::int64_t total = 0;
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      const std::optional<int> g = FindGradePoint(last_tops[k], LeadingNumber(bounds[k]));
      const int shown = g.value_or(1);
      out[k] = WholeToText(shown);
      total += shown;
    }
    total_text = WholeToText(total);
    return total;
  };
  const std::int64_t lower_total = row(inputs.lower_bounds, cells.lower, cells.lower_total);
  const std::int64_t upper_total = row(inputs.upper_bounds, cells.upper, cells.upper_total);
  int this_total = 0;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const double top = LeadingNumber(inputs.this_year_tops[k]);
    cells.this_year[k] = FindGradePoint(top, LeadingNumber(inputs.raw_scores[k]));
    if (cells.this_year[k]) {
      this_total += *cells.this_year[k];
    }
  }
  cells.this_year_total = this_total;
  cells.summary_text = "今年級分： " + WholeToText(this_total) + "級分，約為去年 " +
                       WholeToText(lower_total) + " ~ " + WholeToText(upper_total) + " 級分";
  return cells;
}

}  // namespace tesselin
