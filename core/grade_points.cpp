#include "core/grade_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/rank_conversion.h"
#include "runtime/numbers.h"

namespace tesselin {
namespace {

// Finite doubles mapped onto integers in the same order, so that a bisection
// can close in on two neighbouring doubles. Both zeros map to 0. (The
// compilers' __builtin_bit_cast is std::bit_cast, which the WebAssembly
// build's libc++ lacks.)
std::int64_t OrderedKey(double value) {
  const auto bits = __builtin_bit_cast(std::int64_t, value);
  return bits >= 0 ? bits : -(bits & std::numeric_limits<std::int64_t>::max());
}

double FromOrderedKey(std::int64_t key) {
  if (key >= 0) {
    return __builtin_bit_cast(double, key);
  }
  return __builtin_bit_cast(double, (-key) | std::numeric_limits<std::int64_t>::min());
}

// A grade point as a rank: no band ranks below every grade point.
std::int64_t Rank(const std::optional<int>& grade_point) {
  return grade_point ? *grade_point : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

double BandWidth(double top) {
  if (!std::isfinite(top)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  // The top score as the run time writes it, read back: at most 15
  // significant digits survive.
  const double shown = StrictNumber(DoubleToText(top)).value_or(top);
  const double hundredths = shown / 15.0 * 100.0 + 0.5;
  const double n = std::floor(hundredths);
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

int ShownGradePoint(double last_top, double bound) {
  return FindGradePoint(last_top, bound).value_or(1);
}

std::vector<GradePointStep> GradePointSteps(double top) {
  const double lowest = kMinRawScore;
  const double highest = std::nextafter(kRawScoreLimit, -std::numeric_limits<double>::infinity());
  std::vector<GradePointStep> steps;
  std::int64_t from = OrderedKey(lowest);
  const std::int64_t end = OrderedKey(highest);
  std::optional<int> grade_point = FindGradePoint(top, lowest);
  steps.push_back({lowest, grade_point});
  const std::int64_t last_rank = Rank(FindGradePoint(top, highest));
  // The grade point never falls as the score rises: each pass tests
  // score >= edge with edges that do not depend on the score. So each next
  // step starts at the least double above the current step whose grade point
  // differs, and the steps end where the grade point of the highest valid
  // score is reached.
  while (Rank(grade_point) != last_rank && from < end) {
    const std::int64_t current = Rank(grade_point);
    std::int64_t same = from;  // its grade point is the current one
    std::int64_t other = end;  // its grade point differs
    for (;;) {
      // The distance may exceed the range of a signed integer.
      const std::uint64_t distance =
          static_cast<std::uint64_t>(other) - static_cast<std::uint64_t>(same);
      if (distance <= 1) {
        break;
      }
      const std::int64_t middle = same + static_cast<std::int64_t>(distance / 2);
      if (Rank(FindGradePoint(top, FromOrderedKey(middle))) == current) {
        same = middle;
      } else {
        other = middle;
      }
    }
    from = other;
    const double score = FromOrderedKey(other);
    grade_point = FindGradePoint(top, score);
    steps.push_back({score, grade_point});
  }
  return steps;
}

std::optional<int> LookUpGradePoint(const std::vector<GradePointStep>& steps, double score) {
  const auto after =
      std::upper_bound(steps.begin(), steps.end(), score,
                       [](double value, const GradePointStep& step) { return value < step.from; });
  if (after == steps.begin()) {
    return steps.empty() ? std::nullopt : steps.front().grade_point;
  }
  return std::prev(after)->grade_point;
}

GradePointInputs ReadGradePointTexts(const GradePointTexts& texts) {
  GradePointInputs inputs;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    inputs.last_year_tops[k] = TypedLeadingNumber(texts.last_year_tops[k]);
    inputs.this_year_tops[k] = TypedLeadingNumber(texts.this_year_tops[k]);
    inputs.lower_bounds[k] = TypedLeadingNumber(texts.lower_bounds[k]);
    inputs.upper_bounds[k] = TypedLeadingNumber(texts.upper_bounds[k]);
    inputs.raw_scores[k] = TypedLeadingNumber(texts.raw_scores[k]);
  }
  return inputs;
}

std::optional<TopScoreBox> FirstTopScoreNotANumber(const GradePointTexts& texts) {
  const std::array<const std::array<std::string, kSubjectCount>*, kYearCount> years{
      &texts.last_year_tops, &texts.this_year_tops};
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      const std::string& text = (*years[Index(year)])[Index(subject)];
      if (!text.empty() && !TypedStrictNumber(text)) {
        return TopScoreBox{year, subject};
      }
    }
  }
  return std::nullopt;
}

GradePointResult ConvertGradePoints(const GradePointInputs& inputs) {
  GradePointResult result;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    result.lower_grade_points[k] =
        ShownGradePoint(inputs.last_year_tops[k], inputs.lower_bounds[k]);
    result.upper_grade_points[k] =
        ShownGradePoint(inputs.last_year_tops[k], inputs.upper_bounds[k]);
    result.lower_grade_point_total += result.lower_grade_points[k];
    result.upper_grade_point_total += result.upper_grade_points[k];
    result.this_year[k] = FindGradePoint(inputs.this_year_tops[k], inputs.raw_scores[k]);
    if (result.this_year[k]) {
      result.this_year_total += *result.this_year[k];
    }
  }
  return result;
}

}  // namespace tesselin
