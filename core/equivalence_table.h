#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin {

// The number each top-score box holds right after an import, for one year in
// subject order: the imported top score, or 0 for a table that has none (its
// box is left empty, and an empty box reads 0).
std::array<double, kSubjectCount> TopScoreValues(const TopScores& top_scores, ExamYear year);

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
std::vector<GradePointStep> GradePointSteps(double top);

// The grade point of a valid raw score in steps made by GradePointSteps.
std::optional<int> LookUpGradePoint(const std::vector<GradePointStep>& steps, double score);

// Everything one candidate's conversion gives, as numbers: what the rank
// conversion and the grade-point press give for the same scores and tops.
struct CandidateResult {
  std::array<ScoreBounds, kSubjectCount> bounds{};
  int lower_total = 0;
  int upper_total = 0;
  int weighted_lower_total = 0;
  int weighted_upper_total = 0;
  double weighted_total = 0;  // WeightedTotal of the raw scores
  // The grade point each bound cell gets against last year's top score (a
  // bound not found reads 0), 1 where there is no band, and the row totals.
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

// The whole conversion of one group and two years, computed once: per subject
// RankEquivalent(last, this[i]) for every table index i (0 to 101), the
// grade point of every bound that can come out of it, and the grade-point
// steps of this year's top score. Each conversion then costs a few table
// look-ups and gives exactly what RankConversion and GradePointPress give.
class EquivalenceTable {
 public:
  // `last_tops` and `this_tops` are the numbers of the ten top-score boxes
  // (subject order), as TopScoreValues gives them after an import.
  EquivalenceTable(const ScoreTables& tables, const std::array<double, kSubjectCount>& last_tops,
                   const std::array<double, kSubjectCount>& this_tops);

  // The bounds of one subject for a valid raw score (IsValidRawScore): the
  // lower bound from the index of `score`, the upper bound from the index of
  // `score + 1` (each rounded half to even), minus 1; nullopt where not
  // found. A score outside the valid range gives two bounds not found.
  ScoreBounds Bounds(Subject subject, double score) const;

  // This year's grade point of a valid raw score of one subject, as
  // FindGradePoint(this year's top, score) gives it (nullopt: no band).
  std::optional<int> ThisYearGradePoint(Subject subject, double score) const;

  // The five raw scores (subject order) converted as one candidate. Fails,
  // looking nothing up, with the first subject whose score is outside the
  // valid range.
  CandidateOutcome Convert(const std::array<double, kSubjectCount>& raw_scores) const;

 private:
  struct SubjectData {
    // RankEquivalent(last, this[i]) for every table index i.
    std::array<std::optional<int>, kTableSize> equivalent{};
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
  std::array<SubjectData, kSubjectCount> subjects_{};
};

}  // namespace tesselin
