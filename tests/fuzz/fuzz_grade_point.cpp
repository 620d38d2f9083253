// FindGradePoint with any pair of doubles: it ends (the run's time limit per
// input catches a search that does not), and its result is no band or a grade
// point in a plausible range. A top score and a score that are both finite,
// with the score at or above the top, always get 15.
#include <cmath>
#include <cstdint>

#include "core/grade_points.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin;
  using namespace tesselin::fuzz;
  Bytes bytes(data, size);
  const auto top = bytes.Take<double>();
  const auto score = bytes.Take<double>();
  const std::optional<int> grade = FindGradePoint(top, score);
  if (grade) {
    Check(*grade >= -100 && *grade <= 15, "a grade point lies in -100 to 15");
  }
  if (std::isnan(top) || std::isnan(score)) {
    Check(!grade, "NaN has no band");
  }
  const double w = BandWidth(top);
  if (std::isfinite(top) && std::isfinite(score) && w > 0 && top >= 0 && score >= top) {
    Check(grade == 15, "a score at or above the top gets 15");
  }
  return 0;
}
