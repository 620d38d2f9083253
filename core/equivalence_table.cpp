#include "core/equivalence_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/grade_points.h"
#include "runtime/numbers.h"

namespace tesselin {
namespace {

// Finite doubles mapped onto integers in the same order, so that a bisection
// can close in on two neighbouring doubles. Both zeros map to 0.
std::int64_t OrderedKey(double value) {
  const auto bits = std::bit_cast<std::int64_t>(value);
  return bits >= 0 ? bits : -(bits & std::numeric_limits<std::int64_t>::max());
}

double FromOrderedKey(std::int64_t key) {
  if (key >= 0) {
    return std::bit_cast<double>(key);
  }
  return std::bit_cast<double>((-key) | std::numeric_limits<std::int64_t>::min());
}

// A grade point as a rank: no band ranks below every grade point.
std::int64_t Rank(const std::optional<int>& grade_point) {
  return grade_point ? *grade_point : std::numeric_limits<std::int64_t>::min();
}

// The grade point that a bound cell gets in the press: the cell shows the
// bound as a whole-number text ("0" when not found), the press reads it back
// by the leading-number rule, and a subject with no band shows 1.
int ShownGradePoint(double top, const std::optional<int>& bound) {
  const double cell = LeadingNumber(WholeToText(bound.value_or(0)));
  return FindGradePoint(top, cell).value_or(1);
}

}  // namespace

std::array<double, kSubjectCount> TopScoreValues(const TopScores& top_scores, ExamYear year) {
  std::array<double, kSubjectCount> values{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const std::optional<int>& top = top_scores[Index(year)][k];
    values[k] = LeadingNumber(top ? WholeToText(*top) : std::string());
  }
  return values;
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

EquivalenceTable::EquivalenceTable(const ScoreTables& tables,
                                   const std::array<double, kSubjectCount>& last_tops,
                                   const std::array<double, kSubjectCount>& this_tops) {
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    const CumulativeTable& last = tables.Table(ExamYear::LastYear, subject);
    const CumulativeTable& now = tables.Table(ExamYear::ThisYear, subject);
    SubjectData& data = subjects_[k];
    for (std::size_t i = 0; i < kTableSize; ++i) {
      const std::optional<int> equivalent = RankEquivalent(last, now[i]);
      data.equivalent[i] = equivalent;
      data.lower_grade_point[i] = ShownGradePoint(last_tops[k], equivalent);
      const std::optional<int> upper =
          equivalent ? std::optional<int>(*equivalent - 1) : std::nullopt;
      data.upper_grade_point[i] = ShownGradePoint(last_tops[k], upper);
    }
    data.this_year_steps = GradePointSteps(this_tops[k]);
    for (std::size_t i = 0; i < kTableSize; ++i) {
      const double least = static_cast<double>(i) - 0.5;
      std::size_t step = 0;
      while (step + 1 < data.this_year_steps.size() &&
             data.this_year_steps[step + 1].from <= least) {
        ++step;
      }
      data.first_step[i] = static_cast<std::uint8_t>(std::min<std::size_t>(step, 255));
    }
  }
}

std::optional<int> EquivalenceTable::StepGradePoint(const SubjectData& data, std::size_t index,
                                                    double score) {
  const std::vector<GradePointStep>& steps = data.this_year_steps;
  std::size_t step = data.first_step[index];
  while (step + 1 < steps.size() && steps[step + 1].from <= score) {
    ++step;
  }
  return steps[step].grade_point;
}

ScoreBounds EquivalenceTable::Bounds(Subject subject, double score) const {
  ScoreBounds bounds;
  if (!IsValidRawScore(score)) {
    return bounds;
  }
  const SubjectData& data = subjects_[Index(subject)];
  bounds.lower = data.equivalent[static_cast<std::size_t>(TableIndex(score))];
  if (const std::optional<int>& upper =
          data.equivalent[static_cast<std::size_t>(TableIndex(score + 1))]) {
    bounds.upper = *upper - 1;
  }
  return bounds;
}

std::optional<int> EquivalenceTable::ThisYearGradePoint(Subject subject, double score) const {
  if (!IsValidRawScore(score)) {
    return LookUpGradePoint(subjects_[Index(subject)].this_year_steps, score);
  }
  return StepGradePoint(subjects_[Index(subject)], static_cast<std::size_t>(TableIndex(score)),
                        score);
}

CandidateOutcome EquivalenceTable::Convert(
    const std::array<double, kSubjectCount>& raw_scores) const {
  CandidateOutcome outcome;
  for (const Subject subject : kSubjects) {
    const double score = raw_scores[Index(subject)];
    if (!IsValidRawScore(score)) {
      outcome.out_of_range = RawScoreOutOfRange{subject, score};
      return outcome;
    }
  }
  CandidateResult result;
  std::array<double, kSubjectCount> lower_row{};
  std::array<double, kSubjectCount> upper_row{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const SubjectData& data = subjects_[k];
    const double score = raw_scores[k];
    const auto lower_index = static_cast<std::size_t>(TableIndex(score));
    const auto upper_index = static_cast<std::size_t>(TableIndex(score + 1));
    ScoreBounds& bounds = result.bounds[k];
    bounds.lower = data.equivalent[lower_index];
    if (const std::optional<int>& upper = data.equivalent[upper_index]) {
      bounds.upper = *upper - 1;
    }
    lower_row[k] = bounds.lower.value_or(0);
    upper_row[k] = bounds.upper.value_or(0);
    result.lower_grade_points[k] = data.lower_grade_point[lower_index];
    result.upper_grade_points[k] = data.upper_grade_point[upper_index];
    result.lower_grade_point_total += result.lower_grade_points[k];
    result.upper_grade_point_total += result.upper_grade_points[k];
    result.this_year[k] = StepGradePoint(data, lower_index, score);
    if (result.this_year[k]) {
      result.this_year_total += *result.this_year[k];
    }
  }
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    result.lower_total += static_cast<int>(lower_row[k]);
    result.upper_total += static_cast<int>(upper_row[k]);
  }
  result.weighted_lower_total = static_cast<int>(WeightedTotal(lower_row));
  result.weighted_upper_total = static_cast<int>(WeightedTotal(upper_row));
  result.weighted_total = WeightedTotal(raw_scores);
  outcome.result = std::move(result);
  return outcome;
}

}  // namespace tesselin
