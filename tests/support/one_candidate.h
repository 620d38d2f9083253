#pragma once

#include <array>
#include <string>

#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin::testing {

// What the window's two presses give for five score texts: the rank
// conversion of the score boxes as read, then the grade points from the
// boxes and cells as it leaves them, with the top-score boxes as the import
// of `tables` and `tops` leaves them. The path every many-candidate
// conversion is held to.
struct OneCandidate {
  RankConversionOutcome rank;
  GradePointResult points;
};
[[nodiscard]] OneCandidate ConvertOneCandidate(const ScoreTables& tables, const TopScores& tops,
                                               const std::array<std::string, kSubjectCount>& texts);

}  // namespace tesselin::testing
