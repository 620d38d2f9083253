#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/batch/class_list_sink.h"
#include "core/equivalence_table.h"
#include "core/subjects.h"

namespace tesselin {

// The largest raw score in hundredths that is valid (IsValidRawScore):
// 100.49; 100.5 is not.
inline constexpr int kMaxValidHundredths = 10049;

// A raw score written as one to three digits, optionally a point and one or
// two digits ("87", "087", "87.5", "100.25"), in hundredths; nullopt for any
// other text (blanks, a sign, an exponent, more digits), which the full
// number rule (StrictNumber) reads instead. For every text it accepts,
// `value / 100.0` is exactly the double StrictNumber gives.
[[nodiscard]] std::optional<int> ScoreHundredths(std::string_view text);

// `hundredths` / 100 as DoubleToText writes the double nearest to it: the
// digits without trailing zeros after the point ("358.5", "292", "-0.25").
// Exact for every value from -99999 to 99999 hundredths (checked against
// DoubleToText on each).
void AppendHundredthsText(std::int32_t hundredths, std::string& out);

// The conversion of one candidate whose five raw scores are valid and held
// in hundredths, looked up in one entry per score step and subject: both
// bounds, both bounds' grade points and this year's grade point, as
// EquivalenceTable::Convert gives them for the same scores. The entries of a
// score step are made the first time a candidate has it (one conversion of
// that score in all five subjects), so that a class of forty pays for a few
// hundred steps and a list of a million for the 10,050 there are; each
// candidate then costs five look-ups. Not for more than one thread at once.
class ScoreSteps {
 public:
  // `table` must outlive the steps.
  explicit ScoreSteps(const EquivalenceTable& table);

  // The result of five valid raw scores (each from 0 to
  // kMaxValidHundredths hundredths) in subject order: what RowResultOf
  // gives for table.Convert of the same scores; nullopt (never for a
  // published table) when a value of the table does not fit an entry, and
  // the caller converts with the table itself.
  [[nodiscard]] std::optional<RowResult> Convert(const std::array<int, kSubjectCount>& hundredths);

 private:
  // One subject at one score step; the bounds read 0 where not found and a
  // missing grade point of this year adds 0.
  // What is known of a score step.
  enum class Step : std::uint8_t { kNotYet, kMade, kDoesNotFit };
  struct Entry {
    Step step = Step::kNotYet;  // the same in the entries of every subject
    std::int8_t lower = 0;
    std::int8_t upper = 0;
    std::int8_t lower_grade_point = 0;
    std::int8_t upper_grade_point = 0;
    std::int8_t this_year = 0;
  };
  // Makes the entries of score step `hundredths` in every subject.
  Step Make(int hundredths);

  const EquivalenceTable& table_;
  std::vector<Entry> entries_;  // [hundredths * kSubjectCount + subject]
};

}  // namespace tesselin
