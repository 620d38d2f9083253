/*
 * Chains the two conversions for one candidate: the score boxes are read once, their scores drive
 * the rank conversion, and its cells join the box texts and top scores as text input of the
 * grade-point conversion.
 */
#include "tests/support/one_candidate.h"

#include <optional>

#include "core/result_texts.h"
#include "runtime/numbers.h"

namespace tesselin::testing {

OneCandidate ConvertOneCandidate(const ScoreTables& tables, const TopScores& tops,
                                 const std::array<std::string, kSubjectCount>& texts) {
  OneCandidate press;
  const ScoreBoxes boxes = ReadScoreBoxes(texts);
  press.rank = ConvertRanks(tables, boxes.scores);
  // Without a rank result there are no cells to pass on, so points keeps its default.
  if (!press.rank.result) {
    return press;
  }
  const RankCells cells = RankCellsOf(*press.rank.result);
  GradePointTexts inputs;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const auto box = [&](ExamYear year) {
      const std::optional<int> top = tops[Index(year)][k];
      // A missing top score becomes an empty text, not 0.
      return top ? WholeToText(*top) : std::string();
    };
    inputs.last_year_tops[k] = box(ExamYear::LastYear);
    inputs.this_year_tops[k] = box(ExamYear::ThisYear);
  }
  inputs.lower_bounds = cells.lower;
  inputs.upper_bounds = cells.upper;
  inputs.raw_scores = boxes.texts;
  press.points = ConvertGradePoints(ReadGradePointTexts(inputs));
  return press;
}

}  // namespace tesselin::testing
