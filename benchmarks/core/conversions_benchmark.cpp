// The cost of one candidate's conversion: the rank-equivalent conversion of
// five scores, and the whole grade-point conversion of the texts shown.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"

namespace tesselin {
namespace {

// Tables of a realistic shape: a bell of about 13,000 examinees per subject.
ScoreTables RealisticTables() {
  ScoreTables tables;
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      CumulativeTable& table = tables.Table(year, subject);
      const double mean = 45 + 3 * static_cast<double>(Index(subject));
      for (int s = 100; s >= 0; --s) {
        const double z = (s - mean) / 18;
        const double count = std::round(330 * std::exp(-0.5 * z * z));
        table[static_cast<std::size_t>(s)] = count + table[static_cast<std::size_t>(s + 1)];
      }
    }
  }
  return tables;
}

void BM_ConvertRanks(benchmark::State& state) {
  const ScoreTables tables = RealisticTables();
  std::array<double, kSubjectCount> scores = {87, 92, 100, 5, 70};
  for (auto _ : state) {
    benchmark::DoNotOptimize(scores);
    RankConversionOutcome outcome = ConvertRanks(tables, scores);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_ConvertRanks);

void BM_ConvertRanksLowScores(benchmark::State& state) {
  // High scores leave the scans early; low ones walk them almost whole.
  const ScoreTables tables = RealisticTables();
  const std::array<double, kSubjectCount> low = {3, 4, 5, 6, 7};
  for (auto _ : state) {
    RankConversionOutcome outcome = ConvertRanks(tables, low);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_ConvertRanksLowScores);

void BM_ConvertGradePoints(benchmark::State& state) {
  GradePointTexts texts;
  texts.last_year_tops = {"98", "100", "100", "96", "99"};
  texts.this_year_tops = {"97", "100", "100", "95", "98"};
  texts.lower_bounds = {"80", "75", "62", "55", "66"};
  texts.upper_bounds = {"83", "78", "66", "58", "70"};
  texts.raw_scores = {"82", "76", "64", "57", "68"};
  for (auto _ : state) {
    GradePointCells cells = GradePointCellsOf(ConvertGradePoints(ReadGradePointTexts(texts)));
    benchmark::DoNotOptimize(cells);
  }
}
BENCHMARK(BM_ConvertGradePoints);

void BM_FindGradePointLowestBand(benchmark::State& state) {
  double score = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(score);
    benchmark::DoNotOptimize(FindGradePoint(99, score));
  }
}
BENCHMARK(BM_FindGradePointLowestBand);

}  // namespace
}  // namespace tesselin
