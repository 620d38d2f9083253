/*
 * Finds top scores by scanning cumulative tables from the highest score down.
 */
#include "core/score_tables.h"

namespace tesselin {

std::optional<int> TopScore(const CumulativeTable& table) {
  // Counts are of "this score or more", so the first non-zero entry met is the top score: with 3
  // at entry 98 and 0 at 99 and 100, the result is 98.
  for (int score = kTopPossibleScore; score >= 0; --score) {
    if (table[static_cast<std::size_t>(score)] != 0) {
      return score;
    }
  }
  return std::nullopt;
}

TopScores TopScoresOf(const ScoreTables& tables) {
  TopScores top{};
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      top[Index(year)][Index(subject)] = TopScore(tables.Table(year, subject));
    }
  }
  return top;
}

}  // namespace tesselin
