#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin {

// The last-year score whose count of examinees at or above it best matches
// `target`: the highest i with last[i] >= target; then i + 1 instead when i
// is below 100 and |last[i+1] - target| < |last[i] - target| (a tie keeps
// i); then upward while the entry equals the one above it (no examinee
// scored it), up to 100 at most. Returns a score 0 to 100, or nullopt when
// `target` is larger than every entry (more than all last-year examinees).
[[nodiscard]] std::optional<int> RankEquivalent(const CumulativeTable& last_year, double target);

// The valid raw scores are those from -0.5 up to, but not including, 100.5:
// exactly those whose table index and the index of the score plus 1 both
// lie in 0 to 101. NaN and infinities are not valid.
inline constexpr double kMinRawScore = -0.5;
inline constexpr double kRawScoreLimit = 100.5;
[[nodiscard]] bool IsValidRawScore(double score);

// The table index of a valid raw score: the score rounded half to even.
[[nodiscard]] int TableIndex(double score);

// A bound is a whole score, or nullopt when none was found. A found lower
// bound lies in 0 to 100, a found upper bound in -1 to 99.
struct ScoreBounds {
  std::optional<int> lower;
  std::optional<int> upper;
};

// RankEquivalent(last year's table, this year's entry i) for every table
// index i (0 to 101) of each subject, computed once for a pair of years.
class RankEquivalents {
 public:
  explicit RankEquivalents(const ScoreTables& tables);

  // The rank equivalent of this year's entry `index` (0 to 101).
  [[nodiscard]] const std::optional<int>& At(Subject subject, std::size_t index) const {
    return equivalents_[Index(subject)][index];
  }

 private:
  std::array<std::array<std::optional<int>, kTableSize>, kSubjectCount> equivalents_{};
};

// The two table indices a valid raw score s reads: that of s and that of
// s + 1, each rounded half to even.
struct BoundIndices {
  std::size_t lower = 0;
  std::size_t upper = 0;
};
[[nodiscard]] BoundIndices BoundIndicesOf(double score);
// The indices of five valid raw scores, in subject order.
using ScoreIndices = std::array<BoundIndices, kSubjectCount>;
[[nodiscard]] ScoreIndices BoundIndicesOf(const std::array<double, kSubjectCount>& raw_scores);

// The bounds from the rank equivalents at the two indices a score reads: the
// lower bound is the equivalent at the lower index, the upper bound the
// equivalent at the upper index minus 1; nullopt where not found.
[[nodiscard]] ScoreBounds BoundsFrom(const std::optional<int>& at_lower,
                                     const std::optional<int>& at_upper);

// The bounds of a valid raw score s from the rank equivalents of its
// subject: BoundsFrom the equivalents at the index of s and of s + 1.
[[nodiscard]] ScoreBounds BoundsOf(const RankEquivalents& equivalents, Subject subject,
                                   double score);

// The numbers of a rank conversion of five raw scores (RankCellsOf makes the
// texts they are shown as).
struct RankConversionResult {
  std::array<ScoreBounds, kSubjectCount> bounds{};
  // The sums of each row, a bound not found counting 0; the weighted sums
  // add the Specialty1 and Specialty2 bounds once more.
  int lower_total = 0;
  int upper_total = 0;
  int weighted_lower_total = 0;
  int weighted_upper_total = 0;
  // s1 + s2 + s3 + s4 + s5 + s4 + s5 of the unrounded raw scores, in order.
  double weighted_total = 0;
};

// A raw score outside the valid range, with its subject.
struct RawScoreOutOfRange {
  Subject subject = Subject::Chinese;
  double score = 0;
};

// The first subject (in subject order) whose raw score is outside the valid
// range, or nullopt when all five are valid.
[[nodiscard]] std::optional<RawScoreOutOfRange> FirstScoreOutOfRange(
    const std::array<double, kSubjectCount>& raw_scores);

// The outcome of a conversion: a result, or the first subject (in subject
// order) whose raw score is outside the valid range.
struct RankConversionOutcome {
  std::optional<RankConversionResult> result;
  std::optional<RawScoreOutOfRange> out_of_range;
};

// Converts five raw scores (subject order) against the tables: the lower
// bound is RankEquivalent(last, this[index of s]), the upper bound
// RankEquivalent(last, this[index of s + 1]) - 1, not found where the search
// finds nothing. Fails, reading no table, when a score is outside the valid
// range. The rank equivalents are either searched for the ten indices the
// scores read (from `tables`) or looked up (in `equivalents`): both go
// through the same conversion and give the same result.
[[nodiscard]] RankConversionOutcome ConvertRanks(
    const ScoreTables& tables, const std::array<double, kSubjectCount>& raw_scores);
[[nodiscard]] RankConversionOutcome ConvertRanks(
    const RankEquivalents& equivalents, const std::array<double, kSubjectCount>& raw_scores);

// Sets `result` (as it is when default-made) to what ConvertRanks gives for
// five valid raw scores (FirstScoreOutOfRange gives nullopt) and their
// BoundIndicesOf.
void ConvertValidScores(const RankEquivalents& equivalents,
                        const std::array<double, kSubjectCount>& raw_scores,
                        const ScoreIndices& indices, RankConversionResult& result);

// The weighted total of five numbers in subject order:
// v1 + v2 + v3 + v4 + v5 + v4 + v5, added in this order.
[[nodiscard]] double WeightedTotal(const std::array<double, kSubjectCount>& values);

// The five score boxes as the rank conversion reads them, in subject order:
// `texts` are the boxes' texts as the conversion leaves them, "0" in a box
// that was empty (no characters at all) and every other text unchanged;
// `scores` are the raw scores those texts give by the leading-number rule,
// read as the characters they show (TypedLeadingNumber: "８０" is 80).
struct ScoreBoxes {
  std::array<std::string, kSubjectCount> texts;
  std::array<double, kSubjectCount> scores{};
};
[[nodiscard]] ScoreBoxes ReadScoreBoxes(const std::array<std::string, kSubjectCount>& typed);

// The five score boxes as a front end that takes only numbers reads them
// (the page, as tesselin-cli takes its scores): an empty box reads as
// ReadScoreBoxes reads it ("0", score 0), and every other text must be a
// number as a person types it (TypedStrictNumber: full-width digits and
// blanks around it taken), its score that number. `not_a_number` is the
// first subject, in subject order, whose text is not; `boxes` then holds the
// texts as ReadScoreBoxes leaves them and no score is to be used.
struct StrictScoreBoxes {
  ScoreBoxes boxes;
  std::optional<Subject> not_a_number;
};
[[nodiscard]] StrictScoreBoxes ReadScoreBoxesStrictly(
    const std::array<std::string, kSubjectCount>& typed);

}  // namespace tesselin
