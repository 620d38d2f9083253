/*
 * Turns five raw scores of this year into ranges of last-year scores with a matching rank. A
 * conversion checks the range first, then rounds each score and the score plus 1 to table indices,
 * takes the rank equivalents there, makes them bounds and sums these. The equivalents come from a
 * search or from a table built beforehand, and one template serves both. The functions that read
 * typed boxes prepare the scores for this.
 */
#include "core/rank_conversion.h"

#include <cmath>

#include "runtime/numbers.h"

namespace tesselin {

std::optional<int> RankEquivalent(const CumulativeTable& last_year, double target) {
  // Going down from the top makes the first entry that reaches `target` the highest one.
  for (int i = kTopPossibleScore; i >= 0; --i) {
    const auto at = static_cast<std::size_t>(i);
    if (last_year[at] >= target) {
      int c = i;
      // Entry 101 is no possible score, so the top score has no neighbour to try. With last[60] =
      // 500 and last[61] = 440, a target of 460 moves to 61 (20 away against 40), while 470 is a
      // tie and stays at 60.
      if (i != kTopPossibleScore &&
          std::fabs(last_year[at + 1] - target) < std::fabs(last_year[at] - target)) {
        c = i + 1;
      }
      // This moves only after the step to i + 1, since last[i + 1] is below `target` and so
      // differs from last[i]. If last[62] is 440 as well, the 61 above becomes 62.
      while (c < kTopPossibleScore &&
             last_year[static_cast<std::size_t>(c)] == last_year[static_cast<std::size_t>(c + 1)]) {
        ++c;
      }
      return c;
    }
  }
  return std::nullopt;
}

bool IsValidRawScore(double score) {
  // NaN fails both comparisons. 100.5 is left out because 101.5 rounds to 102, past the last
  // entry.
  return score >= kMinRawScore && score < kRawScoreLimit;
}

int TableIndex(double score) {
  return static_cast<int>(RoundHalfEven(score));
}

double WeightedTotal(const std::array<double, kSubjectCount>& values) {
  // Floating-point sums depend on their order, so doubling the last two values instead could
  // change the last digit of a fractional total.
  return values[0] + values[1] + values[2] + values[3] + values[4] + values[3] + values[4];
}

std::optional<RawScoreOutOfRange> FirstScoreOutOfRange(
    const std::array<double, kSubjectCount>& raw_scores) {
  for (const Subject subject : kSubjects) {
    const double score = raw_scores[Index(subject)];
    if (!IsValidRawScore(score)) {
      return RawScoreOutOfRange{subject, score};
    }
  }
  return std::nullopt;
}

BoundIndices BoundIndicesOf(double score) {
  // The upper index is rounded on its own because it is not always the lower plus 1: 80.5 gives 80
  // and 82, 79.5 gives 80 twice. The casts need a valid score, as a negative index would wrap to a
  // huge one.
  return {static_cast<std::size_t>(TableIndex(score)),
          static_cast<std::size_t>(TableIndex(score + 1))};
}

ScoreIndices BoundIndicesOf(const std::array<double, kSubjectCount>& raw_scores) {
  ScoreIndices indices{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    indices[k] = BoundIndicesOf(raw_scores[k]);
  }
  return indices;
}

RankEquivalents::RankEquivalents(const ScoreTables& tables) {
  for (const Subject subject : kSubjects) {
    const CumulativeTable& last = tables.Table(ExamYear::LastYear, subject);
    const CumulativeTable& now = tables.Table(ExamYear::ThisYear, subject);
    // Entry 101 is included because a score of 100 reads it for its upper bound.
    for (std::size_t i = 0; i < kTableSize; ++i) {
      equivalents_[Index(subject)][i] = RankEquivalent(last, now[i]);
    }
  }
}

ScoreBounds BoundsFrom(const std::optional<int>& at_lower, const std::optional<int>& at_upper) {
  ScoreBounds bounds;
  bounds.lower = at_lower;
  if (at_upper) {
    // Equivalents of 77 and 79 give the range 77 to 78. Two equal ones, 77 and 77, give an upper
    // bound of 76, below the lower.
    bounds.upper = *at_upper - 1;
  }
  return bounds;
}

namespace {

// The rank equivalents looked up in a table built once.
struct LookUp {
  // Held by reference, so the equivalents must outlive this object.
  const RankEquivalents& equivalents;
  const std::optional<int>& operator()(Subject subject, std::size_t index) const {
    return equivalents.At(subject, index);
  }
};

// The whole rank conversion of five valid raw scores; `equivalent(subject,
// index)` gives the rank equivalent of this year's entry `index`, searched
// or looked up.
template <typename EquivalentAt>
void ConvertScores(const EquivalentAt& equivalent,
                   const std::array<double, kSubjectCount>& raw_scores, const ScoreIndices& indices,
                   RankConversionResult& result) {
  // A bound that was not found counts 0 in the totals.
  std::array<double, kSubjectCount> lower_row{};
  std::array<double, kSubjectCount> upper_row{};
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    ScoreBounds& bounds = result.bounds[k];
    bounds =
        BoundsFrom(equivalent(subject, indices[k].lower), equivalent(subject, indices[k].upper));
    lower_row[k] = bounds.lower.value_or(0);
    upper_row[k] = bounds.upper.value_or(0);
  }
  // Whole numbers from -1 to 100: every sum is exact.
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    // These two totals are added to what `result` holds, while the weighted ones are assigned, so
    // `result` must start with zeros.
    result.lower_total += static_cast<int>(lower_row[k]);
    result.upper_total += static_cast<int>(upper_row[k]);
  }
  result.weighted_lower_total = static_cast<int>(WeightedTotal(lower_row));
  result.weighted_upper_total = static_cast<int>(WeightedTotal(upper_row));
  result.weighted_total = WeightedTotal(raw_scores);
}

// The conversion, or the first score out of range.
template <typename EquivalentAt>
RankConversionOutcome Convert(const EquivalentAt& equivalent,
                              const std::array<double, kSubjectCount>& raw_scores) {
  RankConversionOutcome outcome;
  outcome.out_of_range = FirstScoreOutOfRange(raw_scores);
  // Returning here keeps scores out of range from being cast to indices, and leaves `result` unset
  // whenever `out_of_range` is set.
  if (outcome.out_of_range) {
    return outcome;
  }
  RankConversionResult result;
  ConvertScores(equivalent, raw_scores, BoundIndicesOf(raw_scores), result);
  outcome.result = result;
  return outcome;
}

}  // namespace

ScoreBounds BoundsOf(const RankEquivalents& equivalents, Subject subject, double score) {
  const BoundIndices indices = BoundIndicesOf(score);
  return BoundsFrom(equivalents.At(subject, indices.lower), equivalents.At(subject, indices.upper));
}

RankConversionOutcome ConvertRanks(const ScoreTables& tables,
                                   const std::array<double, kSubjectCount>& raw_scores) {
  // Searches only for the entries a conversion asks for, which suits a single one; for many
  // conversions with the same tables, RankEquivalents does the searching once.
  const auto search = [&tables](Subject subject, std::size_t index) {
    return RankEquivalent(tables.Table(ExamYear::LastYear, subject),
                          tables.Table(ExamYear::ThisYear, subject)[index]);
  };
  return Convert(search, raw_scores);
}

RankConversionOutcome ConvertRanks(const RankEquivalents& equivalents,
                                   const std::array<double, kSubjectCount>& raw_scores) {
  return Convert(LookUp{equivalents}, raw_scores);
}

void ConvertValidScores(const RankEquivalents& equivalents,
                        const std::array<double, kSubjectCount>& raw_scores,
                        const ScoreIndices& indices, RankConversionResult& result) {
  // No range check happens here. The bounds come from `indices` and the weighted raw total from
  // `raw_scores`, so the two must belong together.
  ConvertScores(LookUp{equivalents}, raw_scores, indices, result);
}

ScoreBoxes ReadScoreBoxes(const std::array<std::string, kSubjectCount>& typed) {
  ScoreBoxes boxes;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    boxes.texts[k] = typed[k].empty() ? std::string("0") : typed[k];
    boxes.scores[k] = TypedLeadingNumber(boxes.texts[k]);
  }
  return boxes;
}

StrictScoreBoxes ReadScoreBoxesStrictly(const std::array<std::string, kSubjectCount>& typed) {
  StrictScoreBoxes read;
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    read.boxes.texts[k] = typed[k].empty() ? std::string("0") : typed[k];
    const std::optional<double> score = TypedStrictNumber(read.boxes.texts[k]);
    // Keeps the first failing subject, while the loop goes on so that all five texts are filled
    // in.
    if (!score && !read.not_a_number) {
      read.not_a_number = subject;
    }
    read.boxes.scores[k] = score.value_or(0);
  }
  return read;
}

}  // namespace tesselin
