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
inline constexpr int kMostValidHundredths = 10049;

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
// in hundredths, looked up in one entry per subject and score step: both
// bounds, both bounds' grade points and this year's grade point, as
// EquivalenceTable::Convert gives them for the same scores. Built once per
// table (50,250 conversions), then each candidate costs five look-ups.
class ScoreSteps {
 public:
  explicit ScoreSteps(const EquivalenceTable& table);

  // False when a value of the table does not fit an entry (never for a
  // published table): Convert may then not be called.
  [[nodiscard]] bool Usable() const { return !entries_.empty(); }

  // The result of five valid raw scores (each from 0 to
  // kMostValidHundredths hundredths) in subject order: what RowResultOf
  // gives for table.Convert of the same scores.
  [[nodiscard]] RowResult Convert(const std::array<int, kSubjectCount>& hundredths) const;

 private:
  // One subject at one score step; the bounds read 0 where not found and a
  // missing grade point of this year adds 0.
  struct Entry {
    std::int8_t lower = 0;
    std::int8_t upper = 0;
    std::int8_t lower_grade_point = 0;
    std::int8_t upper_grade_point = 0;
    std::int8_t this_year = 0;
  };
  std::vector<Entry> entries_;  // [hundredths * kSubjectCount + subject]
};

}  // namespace tesselin
