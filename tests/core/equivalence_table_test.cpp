// The equivalence table against the one-candidate path of the core: the rank
// conversion of the score boxes, the cells it shows and the grade-point
// conversion that reads them back.

#include "core/equivalence_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/grade_points.h"
#include "core/import.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "tests/support/data_groups.h"
#include "tests/support/exact_text.h"
#include "tests/support/one_candidate.h"

namespace tesselin::testing {
namespace {

using Five = std::array<double, kSubjectCount>;

using Imported = ImportedGroup;

using PressResult = OneCandidate;

// The expected side of each comparison. ConvertOneCandidate takes box texts, so the scores go
// through ExactText first; the text has to read back as the very same double, or the two paths
// would be converting different scores.
PressResult ViaPresses(const Imported& imported, const Five& scores) {
  std::array<std::string, kSubjectCount> texts;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    texts[k] = ExactText(scores[k]);
  }
  return ConvertOneCandidate(imported.tables, imported.top_scores, texts);
}

// Converts one set of five scores both ways and compares the results without tolerance. Its ASSERT
// lines return from this helper alone, so a loop in the calling test goes on to its next scores
// after a failure.
void ExpectSame(const EquivalenceTable& table, const Imported& imported, const Five& scores) {
  const PressResult press = ViaPresses(imported, scores);
  const CandidateOutcome outcome = table.Convert(scores);
  const std::string where = ExactText(scores[0]) + "," + ExactText(scores[1]) + "," +
                            ExactText(scores[2]) + "," + ExactText(scores[3]) + "," +
                            ExactText(scores[4]);
  // Both paths must agree on whether there is a result before either optional is read below.
  ASSERT_EQ(outcome.result.has_value(), press.rank.result.has_value()) << where;
  if (!outcome.result) {
    ASSERT_TRUE(outcome.out_of_range && press.rank.out_of_range) << where;
    EXPECT_EQ(outcome.out_of_range->subject, press.rank.out_of_range->subject) << where;
    return;
  }
  const CandidateResult& got = *outcome.result;
  const RankConversionResult& rank = *press.rank.result;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    EXPECT_EQ(got.bounds[k].lower, rank.bounds[k].lower) << where << " subject " << k;
    EXPECT_EQ(got.bounds[k].upper, rank.bounds[k].upper) << where << " subject " << k;
    // The single-subject lookups are held to the same values as Convert, so the two ways into the
    // table cannot drift apart.
    const ScoreBounds single = table.Bounds(kSubjects[k], scores[k]);
    EXPECT_EQ(single.lower, rank.bounds[k].lower) << where;
    EXPECT_EQ(single.upper, rank.bounds[k].upper) << where;
    EXPECT_EQ(got.lower_grade_points[k], press.points.lower_grade_points[k]) << where;
    EXPECT_EQ(got.upper_grade_points[k], press.points.upper_grade_points[k]) << where;
    EXPECT_EQ(got.this_year[k], press.points.this_year[k]) << where << " subject " << k;
    EXPECT_EQ(table.ThisYearGradePoint(kSubjects[k], scores[k]), press.points.this_year[k]);
  }
  EXPECT_EQ(got.lower_total, rank.lower_total) << where;
  EXPECT_EQ(got.upper_total, rank.upper_total) << where;
  EXPECT_EQ(got.weighted_lower_total, rank.weighted_lower_total) << where;
  EXPECT_EQ(got.weighted_upper_total, rank.weighted_upper_total) << where;
  EXPECT_EQ(got.weighted_total, rank.weighted_total) << where;
  EXPECT_EQ(got.lower_grade_point_total, press.points.lower_grade_point_total) << where;
  EXPECT_EQ(got.upper_grade_point_total, press.points.upper_grade_point_total) << where;
  EXPECT_EQ(got.this_year_total, press.points.this_year_total) << where;
}

using GroupCase = DataGroup;

class EquivalenceTableAgainstPresses : public ::testing::TestWithParam<GroupCase> {
 protected:
  // Runs anew before each test of each group. The import comes first because the table is built
  // from its tables and top scores.
  void SetUp() override {
    imported_ = ImportGroup(GetParam());
    EXPECT_TRUE(imported_.ok) << GetParam().group;
    // Last year's top scores go first. Both arguments have the same type, so swapping them would
    // compile and mix up the years.
    table_.emplace(imported_.tables, TopScoreValues(imported_.top_scores, ExamYear::LastYear),
                   TopScoreValues(imported_.top_scores, ExamYear::ThisYear));
  }
  Imported imported_;
  std::optional<EquivalenceTable> table_;
};

// The list holds 404 quarter steps, from -0.5 to 100.25, and 206 neighbours of halves, 610 values
// in all. One double to either side of a half is where a wrong comparison or rounding would show.
TEST_P(EquivalenceTableAgainstPresses, QuarterStepsHalvesAndTheirNeighbours) {
  std::vector<double> values;
  for (int k = 0; - 0.5 + 0.25 * k < 100.5; ++k) {
    values.push_back(-0.5 + 0.25 * k);
  }
  for (int whole = -1; whole <= 101; ++whole) {
    // The halves run from -0.5 to 101.5, so the list also has values just below -0.5 and above
    // 100.5, which take ExpectSame into its out-of-range branch.
    const double half = whole + 0.5;
    values.push_back(std::nextafter(half, -1e9));
    values.push_back(std::nextafter(half, 1e9));
  }
  for (std::size_t j = 0; j < values.size(); ++j) {
    Five scores{};
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      // Shifting the start by 97 places per subject gives the five subjects different scores,
      // while over the whole loop each subject still meets each value once. For j = 0 the scores
      // are -0.5, 23.75, 48, 72.25 and 96.5.
      scores[k] = values[(j + 97 * k) % values.size()];
    }
    ExpectSame(*table_, imported_, scores);
  }
}

// Every row of the whole table (what `table` prints) is what the presses
// give for that whole score in every subject.
TEST_P(EquivalenceTableAgainstPresses, EveryRowOfTheWholeTable) {
  const EquivalenceRows rows = EquivalenceRowsOf(*table_);
  for (const EquivalenceRow& row : rows) {
    Five scores{};
    scores.fill(row.score);
    const PressResult press = ViaPresses(imported_, scores);
    ASSERT_TRUE(press.rank.result.has_value()) << row.score;
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      // A row holds plain numbers, so a bound that the rank conversion leaves empty has to appear
      // in it as 0.
      EXPECT_EQ(row.lower[k], press.rank.result->bounds[k].lower.value_or(0)) << row.score;
      EXPECT_EQ(row.upper[k], press.rank.result->bounds[k].upper.value_or(0)) << row.score;
      EXPECT_EQ(row.grade_point[k], press.points.this_year[k]) << row.score;
    }
  }
  EXPECT_EQ(rows.front().score, 100);
  EXPECT_EQ(rows.back().score, 0);
}

TEST_P(EquivalenceTableAgainstPresses, RandomFractionalScores) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> score(-0.5, 100.5);
  for (int i = 0; i < 3000; ++i) {
    Five scores{};
    for (double& s : scores) {
      s = score(random);
    }
    ExpectSame(*table_, imported_, scores);
  }
}

TEST_P(EquivalenceTableAgainstPresses, OutOfRangeNamesTheFirstSubjectLikeTheRankConversion) {
  const double below = std::nextafter(-0.5, -1e9);
  // The first set is bad in two subjects, the third and the fifth, so it checks that both paths
  // pick the same one to name.
  for (const Five& scores : {Five{50, 50, 100.5, 50, below}, Five{below, 50, 50, 50, 50},
                             Five{50, 50, 50, 50, 1e300}, Five{50, -1e300, 50, 50, 50}}) {
    ExpectSame(*table_, imported_, scores);
  }
  // A NaN is never valid (the press cannot be given one through a text).
  const CandidateOutcome outcome =
      table_->Convert(Five{50, std::numeric_limits<double>::quiet_NaN(), 50, 50, 50});
  ASSERT_TRUE(outcome.out_of_range);
  EXPECT_EQ(outcome.out_of_range->subject, Subject::English);
}

INSTANTIATE_TEST_SUITE_P(Groups, EquivalenceTableAgainstPresses,
                         ::testing::ValuesIn(CheckedGroups(TESSELIN_SAMPLES, TESSELIN_FIXTURES)),
                         [](const ::testing::TestParamInfo<GroupCase>& param_info) {
                           return param_info.param.name;
                         });

// The grade-point steps give FindGradePoint's answer on a fine grid and on
// both sides of every step, for every whole top score and for the odd ones a
// user can type into a box.
TEST(GradePointSteps, LookUpEqualsFindGradePoint) {
  std::vector<double> tops;
  for (int top = 0; top <= 100; ++top) {
    tops.push_back(top);
  }
  for (const double top : {0.5, 0.2, 0.07, -0.07, -10.0, 99.5, 150.0, -0.5,
                           std::numeric_limits<double>::quiet_NaN()}) {
    tops.push_back(top);
  }
  for (const double top : tops) {
    const std::vector<GradePointStep> steps = GradePointSteps(top);
    ASSERT_FALSE(steps.empty());
    // The first step must start at the lowest raw score; otherwise the scores below it would have
    // no step to fall in.
    EXPECT_EQ(steps.front().from, kMinRawScore);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const double from = steps[i].from;
      EXPECT_EQ(steps[i].grade_point, FindGradePoint(top, from)) << top << " at " << from;
      if (i > 0) {
        // Each step starts right where the grade point changes.
        EXPECT_LT(steps[i - 1].from, from);
        EXPECT_NE(steps[i - 1].grade_point, steps[i].grade_point);
        // One double below a step's start still belongs to the step before it, which shows that
        // the start is exact and inclusive.
        const double before = std::nextafter(from, -1e9);
        EXPECT_EQ(LookUpGradePoint(steps, before), FindGradePoint(top, before)) << top;
        EXPECT_EQ(FindGradePoint(top, before), steps[i - 1].grade_point) << top << " " << before;
      }
    }
    // Covers -0.50 to 100.49. Dividing a whole counter avoids the error that adding 0.01
    // repeatedly would build up, and ASSERT ends the test at the first mismatch instead of
    // reporting thousands.
    for (int hundredths = -50; hundredths < 10050; ++hundredths) {
      const double score = hundredths / 100.0;
      ASSERT_EQ(LookUpGradePoint(steps, score), FindGradePoint(top, score))
          << "top " << top << " score " << score;
    }
    // The grid stops at 100.49, so the last double under the limit is tried on its own.
    const double highest = std::nextafter(kRawScoreLimit, 0.0);
    EXPECT_EQ(LookUpGradePoint(steps, highest), FindGradePoint(top, highest)) << top;
  }
}

TEST(TopScoreValues, EmptyBoxesReadZero) {
  TopScores tops{};
  // The third box is empty and the fourth holds a real 0; both read as 0, so the plain values no
  // longer tell them apart.
  tops[Index(ExamYear::LastYear)] = {98, 100, std::nullopt, 0, 99};
  tops[Index(ExamYear::ThisYear)] = {std::nullopt, 1, 2, 3, 4};
  EXPECT_EQ(TopScoreValues(tops, ExamYear::LastYear), (Five{98, 100, 0, 0, 99}));
  EXPECT_EQ(TopScoreValues(tops, ExamYear::ThisYear), (Five{0, 1, 2, 3, 4}));
}

// The whole table's CSV is named for the group and the years, this year's
// first, as its title names them.
TEST(EquivalenceCsvNameTest, GroupThenThisYearThenLastYear) {
  EXPECT_EQ(EquivalenceCsvName("範例群", "114", "115"), "分數對照表-範例群-115-114.csv");
}

}  // namespace
}  // namespace tesselin::testing
