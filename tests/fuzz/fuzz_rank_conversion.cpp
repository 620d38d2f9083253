// ConvertRanks with any tables and any five scores. The tables live on the
// heap, each lookup table of RankEquivalent in its own allocation of exactly
// its size, so AddressSanitizer reports a read past one; libstdc++'s checks
// (on in the fuzz build) report an index outside a std::array.
//
// Properties: a score outside -0.5 <= s < 100.5 fails the conversion, naming
// the first such subject, and no result is given; otherwise every bound found
// lies in its range (lower 0 to 100, upper -1 to 99) and the totals are the
// sums of the bounds found.
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/rank_conversion.h"
#include "tests/fuzz/fuzz_support.h"

namespace tesselin::fuzz {
namespace {

// A score: the raw double, or, when the selector byte says so, a value
// spread over the valid range (so that most inputs convert).
double TakeScore(Bytes& bytes) {
  const auto selector = bytes.Take<std::uint8_t>();
  if (selector % 4 == 0) {
    return bytes.Take<double>();
  }
  const auto fraction = bytes.Take<std::uint32_t>();
  return kMinRawScore + (kRawScoreLimit - kMinRawScore) * (fraction / 4294967296.0);
}

double TakeEntry(Bytes& bytes) {
  // Mostly small whole counts, now and then any double at all.
  const auto selector = bytes.Take<std::uint8_t>();
  if (selector < 16) {
    return bytes.Take<double>();
  }
  return static_cast<double>(bytes.Take<std::uint16_t>());
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin;
  using namespace tesselin::fuzz;
  Bytes bytes(data, size);
  std::array<double, kSubjectCount> scores{};
  for (double& score : scores) {
    score = TakeScore(bytes);
  }
  const auto tables = std::make_unique<ScoreTables>();
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      for (double& entry : tables->Table(year, subject)) {
        entry = bytes.Left() > 0 ? TakeEntry(bytes) : 0;
      }
    }
  }

  const RankConversionOutcome outcome = ConvertRanks(*tables, scores);
  std::optional<Subject> first_invalid;
  for (const Subject subject : kSubjects) {
    if (!IsValidRawScore(scores[Index(subject)])) {
      first_invalid = subject;
      break;
    }
  }
  if (first_invalid) {
    Check(!outcome.result && outcome.out_of_range, "an invalid score fails the conversion");
    Check(outcome.out_of_range->subject == *first_invalid, "the first invalid subject is named");
    return 0;
  }
  Check(outcome.result && !outcome.out_of_range, "valid scores convert");
  const RankConversionResult& result = *outcome.result;
  int lower_total = 0;
  int upper_total = 0;
  for (const Subject subject : kSubjects) {
    const ScoreBounds& bounds = result.bounds[Index(subject)];
    if (bounds.lower) {
      Check(*bounds.lower >= 0 && *bounds.lower <= 100, "a lower bound lies in 0 to 100");
      lower_total += *bounds.lower;
    }
    if (bounds.upper) {
      Check(*bounds.upper >= -1 && *bounds.upper <= 99, "an upper bound lies in -1 to 99");
      upper_total += *bounds.upper;
    }
  }
  Check(result.lower_total == lower_total, "the lower total sums the lower bounds");
  Check(result.upper_total == upper_total, "the upper total sums the upper bounds");

  // Each lookup on its own, against a table allocated at exactly its size.
  for (const Subject subject : kSubjects) {
    const auto last = std::make_unique<CumulativeTable>(tables->Table(ExamYear::LastYear, subject));
    const auto now = std::make_unique<CumulativeTable>(tables->Table(ExamYear::ThisYear, subject));
    const double score = scores[Index(subject)];
    const int index = TableIndex(score);
    const int next = TableIndex(score + 1);
    Check(index >= 0 && index <= 100 && next >= 0 && next <= 101,
          "a valid score and the score above it index the table");
    const std::optional<int> lower = RankEquivalent(*last, (*now)[static_cast<std::size_t>(index)]);
    Check(lower == result.bounds[Index(subject)].lower, "the lower bound is the lookup's");
    const std::optional<int> above = RankEquivalent(*last, (*now)[static_cast<std::size_t>(next)]);
    Check(above.has_value() == result.bounds[Index(subject)].upper.has_value() &&
              (!above || *above - 1 == *result.bounds[Index(subject)].upper),
          "the upper bound is the lookup's less one");
  }
  return 0;
}
