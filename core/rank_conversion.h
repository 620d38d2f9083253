#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin {

// The last-year score whose count of examinees at or above it best matches
// `target`: the highest i with last[i] >= target; then i + 1 instead when i
// is below 100 and |last[i+1] - target| < |last[i] - target| (a tie keeps
// i); then upward while the entry equals the one above it (no examinee
// scored it), up to 100 at most. Returns a score 0 to 100, or nullopt when
// `target` is larger than every entry (more than all last-year examinees).
std::optional<int> RankEquivalent(const CumulativeTable& last_year, double target);

// The valid raw scores are those from -0.5 up to, but not including, 100.5:
// exactly those whose table index and the index of the score plus 1 both
// lie in 0 to 101. NaN and infinities are not valid.
inline constexpr double kMinRawScore = -0.5;
inline constexpr double kRawScoreLimit = 100.5;
bool IsValidRawScore(double score);

// The table index of a valid raw score: the score rounded half to even.
int TableIndex(double score);

// A bound is a whole score, or nullopt when none was found. A found lower
// bound lies in 0 to 100, a found upper bound in -1 to 99.
struct ScoreBounds {
  std::optional<int> lower;
  std::optional<int> upper;
};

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
  std::string weighted_total_text;  // "加權總分：429"
  std::string summary_text;         // "今年分數 429分，約為去年 398 ~ 450"
};

// A raw score outside the valid range, with its subject.
struct RawScoreOutOfRange {
  Subject subject = Subject::Chinese;
  double score = 0;
};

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
// range.
RankConversionOutcome RankConversion(const ScoreTables& tables,
                                     const std::array<double, kSubjectCount>& raw_scores);

// The weighted total of five numbers in subject order:
// v1 + v2 + v3 + v4 + v5 + v4 + v5, added in this order.
double WeightedTotal(const std::array<double, kSubjectCount>& values);

// The message that refuses a raw score outside the valid range, naming the
// subject: "國文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數".
std::string RawScoreRangeMessage(Subject subject);

// The texts that the rank-equivalent conversion writes into the cells.
struct RankCells {
  std::array<std::string, kSubjectCount> lower;  // "0" where not found
  std::array<std::string, kSubjectCount> upper;  // "0" where not found
  std::string lower_total;
  std::string weighted_lower_total;
  std::string upper_total;
  std::string weighted_upper_total;
  std::string weighted_total_text;
  std::string summary_text;
};
RankCells RankCellsOf(const RankConversionResult& result);

// The press of the rank-equivalent conversion, free of window code. Each
// empty text of `score_texts` (no characters at all) is set to "0" in place;
// each text is then read by the leading-number rule. On success the outcome
// holds the result; when a score is outside the valid range it holds that
// subject instead (the texts have still been set to "0" where empty).
RankConversionOutcome RankPress(const ScoreTables& tables,
                                std::array<std::string, kSubjectCount>& score_texts);

}  // namespace tesselin
