/*
 * Converts scores held as whole hundredths by look-up, and reads and writes such numbers as text
 * without formatting a double. ScoreHundredths reads a cell, Convert adds up five entries, and
 * AppendHundredthsText writes a number back. Entries start out unmade: the first Convert that
 * meets a score has Make fill the entries of all five subjects from the equivalence table, and
 * later ones reuse them.
 */
#include "core/batch/score_steps.h"

#include <limits>

namespace tesselin {

std::optional<int> ScoreHundredths(std::string_view text) {
  const std::size_t size = text.size();
  // The longest form taken, such as 100.25, has six characters; the limit also keeps the gathered
  // value far from overflowing.
  if (size == 0 || size > 6) {
    return std::nullopt;
  }
  // One pass over the bytes, the digits gathered whatever the point's place.
  unsigned value = 0;
  std::size_t point = size;
  for (std::size_t i = 0; i < size; ++i) {
    // Unsigned subtraction wraps for bytes below '0', so the one test against 9 rules out both
    // sides.
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit <= 9) {
      value = value * 10 + digit;
    } else if (text[i] == '.' && point == size) {
      point = i;
    } else {
      return std::nullopt;
    }
  }
  if (point == size) {
    return size <= 3 ? std::optional<int>(static_cast<int>(value * 100)) : std::nullopt;
  }
  const std::size_t decimals = size - point - 1;
  if (point == 0 || point > 3 || decimals == 0 || decimals > 2) {
    return std::nullopt;
  }
  // 87.5 gathers 875 with one decimal and becomes 8750; 100.25 is already 10025. The valid range
  // is not checked here: 999.99 gives 99999, which must not reach Convert.
  return static_cast<int>(decimals == 1 ? value * 10 : value);
}

void AppendHundredthsText(std::int32_t hundredths, std::string& out) {
  char buffer[16];
  char* end = buffer + sizeof buffer;
  char* at = end;
  const bool negative = hundredths < 0;
  // Widened before negating, because the smallest 32-bit value has no positive counterpart in 32
  // bits.
  auto magnitude =
      static_cast<std::uint32_t>(negative ? -static_cast<std::int64_t>(hundredths) : hundredths);
  const std::uint32_t cents = magnitude % 100;
  magnitude /= 100;
  if (cents != 0) {
    // Digits are written from the right: 35850 leaves cents of 50, whose zero is dropped, giving
    // 358.5, while 5 gives 0.05.
    if (cents % 10 != 0) {
      *--at = static_cast<char>('0' + cents % 10);
    }
    *--at = static_cast<char>('0' + cents / 10);
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) {
    *--at = '-';
  }
  out.append(at, end);
}

namespace {

std::int8_t Small(int value, bool& fits) {
  fits = fits && value >= std::numeric_limits<std::int8_t>::min() &&
         value <= std::numeric_limits<std::int8_t>::max();
  return static_cast<std::int8_t>(value);
}

}  // namespace

ScoreSteps::ScoreSteps(const EquivalenceTable& table)
    : table_(table), entries_(static_cast<std::size_t>(kMaxValidHundredths + 1) * kSubjectCount) {}

ScoreSteps::Step ScoreSteps::Make(int hundredths) {
  // The same score in every subject: each subject's part of the result
  // depends on its own score alone.
  std::array<double, kSubjectCount> scores{};
  scores.fill(hundredths / 100.0);
  const CandidateOutcome outcome = table_.Convert(scores);
  bool fits = outcome.result.has_value();  // always: every such score is valid
  for (std::size_t k = 0; k < kSubjectCount && fits; ++k) {
    Entry& entry = entries_[static_cast<std::size_t>(hundredths) * kSubjectCount + k];
    const CandidateResult& result = *outcome.result;
    entry.lower = Small(result.bounds[k].lower.value_or(0), fits);
    entry.upper = Small(result.bounds[k].upper.value_or(0), fits);
    entry.lower_grade_point = Small(result.lower_grade_points[k], fits);
    entry.upper_grade_point = Small(result.upper_grade_points[k], fits);
    entry.this_year = Small(result.this_year[k].value_or(0), fits);
  }
  const Step step = fits ? Step::kMade : Step::kDoesNotFit;
  // A step that does not fit is marked in all five entries too, so it is not tried again; Convert
  // returns before reading their half-filled values.
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    entries_[static_cast<std::size_t>(hundredths) * kSubjectCount + k].step = step;
  }
  return step;
}

std::optional<RowResult> ScoreSteps::Convert(const std::array<int, kSubjectCount>& hundredths) {
  RowResult out;
  std::array<double, kSubjectCount> scores{};
  int lower_total = 0;
  int upper_total = 0;
  int lower_points = 0;
  int upper_points = 0;
  int this_year = 0;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    // The index is not checked, so each score must lie in 0 to kMaxValidHundredths. Make writes
    // into the same vector without resizing it, so this reference shows the new values afterwards.
    const Entry& entry = entries_[static_cast<std::size_t>(hundredths[k]) * kSubjectCount + k];
    if (entry.step != Step::kMade &&
        (entry.step == Step::kDoesNotFit || Make(hundredths[k]) != Step::kMade)) {
      return std::nullopt;
    }
    scores[k] = hundredths[k] / 100.0;
    out.numbers[k] = entry.lower;
    out.numbers[kSubjectCount + 1 + k] = entry.upper;
    // Specialty1 and Specialty2 count twice in the weighted totals.
    const int weight = k >= 3 ? 2 : 1;
    lower_total += weight * entry.lower;
    upper_total += weight * entry.upper;
    lower_points += entry.lower_grade_point;
    upper_points += entry.upper_grade_point;
    this_year += entry.this_year;
  }
  out.numbers[kSubjectCount] = lower_total;
  out.numbers[2 * kSubjectCount + 1] = upper_total;
  out.numbers[2 * kSubjectCount + 2] = this_year;
  out.numbers[2 * kSubjectCount + 3] = lower_points;
  out.numbers[2 * kSubjectCount + 4] = upper_points;
  out.weighted_total = WeightedTotal(scores);
  // Scores of 8750, 9000, 6000, 7000 and 8000 give 23750 + 14000 + 16000 = 53750, the total 537.5.
  out.total_hundredths =
      hundredths[0] + hundredths[1] + hundredths[2] + 2 * hundredths[3] + 2 * hundredths[4];
  // A sum of doubles can differ from the nearest double in its last bit; the total's text is then
  // made from the double.
  out.exact_hundredths = out.weighted_total == out.total_hundredths / 100.0;
  return out;
}

}  // namespace tesselin
