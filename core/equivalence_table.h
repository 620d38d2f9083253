#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin {

// Each subject's top score of one year as a number, right after an import,
// in subject order: the imported top score, or 0 for a table that has none
// (its text is left empty, and an empty text reads 0).
[[nodiscard]] std::array<double, kSubjectCount> TopScoreValues(const TopScores& top_scores,
                                                               ExamYear year);

// Everything one candidate's conversion gives, as numbers: what the rank
// conversion and the grade-point press give for the same scores and tops.
struct CandidateResult : RankNumbers {
  // Last year's grade point of each subject's lower and upper bound (a bound
  // not found counts as 0), 1 where there is no band, and the two totals.
  std::array<int, kSubjectCount> lower_grade_points{};
  std::array<int, kSubjectCount> upper_grade_points{};
  std::int64_t lower_grade_point_total = 0;
  std::int64_t upper_grade_point_total = 0;
  // This year's grade point of each raw score (nullopt: no band, adds 0).
  std::array<std::optional<int>, kSubjectCount> this_year{};
  int this_year_total = 0;
};

// A candidate's result, or the first subject whose raw score is outside the
// valid range.
struct CandidateOutcome {
  std::optional<CandidateResult> result;
  std::optional<RawScoreOutOfRange> out_of_range;
};

// The whole conversion of one group and two years, computed once: the rank
// equivalents of every table index (0 to 101), the grade point of every
// bound that can come out of them, and the grade-point steps of this year's
// top score. Each conversion then costs a few table look-ups and gives
// exactly what RankConversion and GradePointPress give.
class EquivalenceTable {
 public:
  // `last_tops` and `this_tops` are each year's top score of every subject
  // (subject order), as TopScoreValues gives them after an import.
  EquivalenceTable(const ScoreTables& tables, const std::array<double, kSubjectCount>& last_tops,
                   const std::array<double, kSubjectCount>& this_tops);

  // The bounds of one subject for a valid raw score (IsValidRawScore), as
  // BoundsOf gives them. A score outside the valid range gives two bounds
  // not found.
  [[nodiscard]] ScoreBounds Bounds(Subject subject, double score) const;

  // This year's grade point of a valid raw score of one subject, as
  // FindGradePoint(this year's top, score) gives it (nullopt: no band).
  [[nodiscard]] std::optional<int> ThisYearGradePoint(Subject subject, double score) const;

  // The five raw scores (subject order) converted as one candidate. Fails,
  // looking nothing up, with the first subject whose score is outside the
  // valid range.
  [[nodiscard]] CandidateOutcome Convert(const std::array<double, kSubjectCount>& raw_scores) const;

 private:
  struct SubjectData {
    // The shown grade point (1 where no band) of the lower bound and of the
    // upper bound that index i gives.
    std::array<int, kTableSize> lower_grade_point{};
    std::array<int, kTableSize> upper_grade_point{};
    std::vector<GradePointStep> this_year_steps;
    // For each table index i, the step that holds i - 0.5, the least score
    // whose index can be i: a look-up starts there and moves up a step or two.
    std::array<std::uint8_t, kTableSize> first_step{};
  };
  // This year's grade point of a valid raw score whose table index is
  // `index`.
  static std::optional<int> StepGradePoint(const SubjectData& data, std::size_t index,
                                           double score);
  RankEquivalents equivalents_;
  std::array<SubjectData, kSubjectCount> subjects_{};
};

}  // namespace tesselin
