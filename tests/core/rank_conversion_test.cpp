/*
 * Checks the conversion of this year's five scores into last year's scores of the same rank, the
 * texts shown for it, and the reading of the score boxes. Cumulative turns counts per score into
 * tables whose entry s holds the number of examinees with s or more, and SameForEverySubject puts
 * one pair of them under the five subjects. ConvertRanks takes those tables, or a RankEquivalents
 * built from them, and yields either a result, which RankCellsOf turns into texts, or the first
 * subject out of range. Many expected numbers follow from kLast and kThis, so a change to either
 * constant moves them.
 */
#include "core/rank_conversion.h"

#include "core/result_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include <cmath>
#include <limits>
#include <map>

namespace tesselin {
namespace {

// A cumulative table from counts per score.
CumulativeTable Cumulative(const std::map<int, double>& counts) {
  CumulativeTable table{};
  // Runs downwards because an entry adds the one above it. At s = 100 it reads entry 101, which
  // has to exist and is 0 from the value-initialisation. For kLast, entry 95 is 2, entry 90 is 2 +
  // 3 = 5 and entry 88 is 5 + 5 = 10; a score without a count repeats the entry above it.
  for (int s = 100; s >= 0; --s) {
    const auto it = counts.find(s);
    table[static_cast<std::size_t>(s)] =
        (it == counts.end() ? 0 : it->second) + table[static_cast<std::size_t>(s + 1)];
  }
  return table;
}

// Last year, 100 examinees; this year, 120.
const CumulativeTable kLast = Cumulative({{95, 2}, {90, 3}, {88, 5}, {85, 10}, {60, 30}, {50, 50}});
// The sums are T[98] = 1, T[92] = 5, T[87] = 11, T[80] = 20, T[70] = 50, T[40] = 100 and T[10] =
// 120. As 120 exceeds last year's 100, scores that round to 10 or less have no equivalent.
const CumulativeTable kThis =
    Cumulative({{98, 1}, {92, 4}, {87, 6}, {80, 9}, {70, 30}, {40, 50}, {10, 20}});

ScoreTables SameForEverySubject(const CumulativeTable& last, const CumulativeTable& now) {
  ScoreTables tables;
  for (const Subject subject : kSubjects) {
    tables.Table(ExamYear::LastYear, subject) = last;
    tables.Table(ExamYear::ThisYear, subject) = now;
  }
  return tables;
}

// Score 87 shows both searches: T[87] = 11 lies nearest to L[88] = 10, so lower is 88; upper takes
// the count one score higher, T[88] = 5, whose equivalent is 90, less 1 = 89. Score 5 has 120
// examinees at or above it, more than last year had, so neither bound exists.
TEST(RankConversionTest, WorkedExample) {
  const ScoreTables tables = SameForEverySubject(kLast, kThis);
  const RankConversionOutcome outcome = ConvertRanks(tables, {87, 92, 100, 5, 70});
  ASSERT_TRUE(outcome.result.has_value());
  const RankConversionResult& r = *outcome.result;
  const std::array<std::optional<int>, 5> lower = {88, 90, 100, std::nullopt, 60};
  const std::array<std::optional<int>, 5> upper = {89, 94, 99, std::nullopt, 84};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(r.bounds[k].lower, lower[k]) << k;
    EXPECT_EQ(r.bounds[k].upper, upper[k]) << k;
  }
  // A bound that was not found adds 0: 88 + 90 + 100 + 0 + 60 = 338. The weighted sums count the
  // last two subjects twice, so lower becomes 338 + 0 + 60 = 398 and upper 366 + 0 + 84 = 450.
  EXPECT_EQ(r.lower_total, 338);
  EXPECT_EQ(r.weighted_lower_total, 398);
  EXPECT_EQ(r.upper_total, 366);
  EXPECT_EQ(r.weighted_upper_total, 450);
  EXPECT_EQ(r.weighted_total, 429);
  const RankCells cells = RankCellsOf(r);
  EXPECT_EQ(cells.weighted_total_text, "加權總分：429");
  EXPECT_EQ(cells.summary_text, "今年分數 429分，約為去年 398 ~ 450");
  // A missing bound is shown as "0", the same text as a found score of 0; the optionals in bounds
  // keep the two apart.
  EXPECT_EQ(cells.lower, (std::array<std::string, 5>{"88", "90", "100", "0", "60"}));
  EXPECT_EQ(cells.upper, (std::array<std::string, 5>{"89", "94", "99", "0", "84"}));
  EXPECT_EQ(cells.lower_total, "338");
  EXPECT_EQ(cells.weighted_lower_total, "398");
  EXPECT_EQ(cells.upper_total, "366");
  EXPECT_EQ(cells.weighted_upper_total, "450");
}

// GoogleTest finds PrintTo through the argument's type and uses it to print the parameter, instead
// of dumping the struct as raw bytes. The name also becomes the test's suffix, so it has to be
// unique among the cases and made of letters, digits and underscores.
struct EquivalentCase {
  friend void PrintTo(const EquivalentCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  CumulativeTable last;
  double target;
  std::optional<int> expected;
};

class RankEquivalentTest : public ::testing::TestWithParam<EquivalentCase> {};

TEST_P(RankEquivalentTest, FindsTheScoreOfTheSameRank) {
  EXPECT_EQ(RankEquivalent(GetParam().last, GetParam().target), GetParam().expected);
}

// In kLast, target 11 falls between L[85] = 20 and L[86] = 10; 10 is nearer, and the walk goes up
// through equal entries to 88. CloserToScoreOne works alike: for target 1, entry 1 (0, off by 1)
// beats entry 0 (4, off by 3), and the run of zeros leads to 100. A target above entry 0 has no
// answer, so the empty table finds one for 0 but none for 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankEquivalentTest,
    ::testing::Values(
        // Closer to the next score up, then a walk over 87 and 86 nobody got.
        EquivalentCase{"CloserAboveThenWalk", kLast, 11, 88},
        EquivalentCase{"ExactMatchStays", kLast, 5, 90},
        // |L[96] - 1| = |L[95] - 1|: the tie keeps the lower score.
        EquivalentCase{"TieKeepsLowerScore", kLast, 1, 95},
        EquivalentCase{"TargetZeroAtTop", kLast, 0, 100},
        EquivalentCase{"MoreThanEveryoneIsNotFound", kLast, 100.5, std::nullopt},
        EquivalentCase{"EveryoneIsScoreZeroOrMore", kLast, 100, 50},
        // Everyone scored 100: every entry equals 10, the walk climbs to 100.
        EquivalentCase{"WalkStopsAt100", Cumulative({{100, 10}}), 3, 100},
        // Only score 0 obtained: entry 0 is 4, entries 1.. are 0.
        EquivalentCase{"OnlyScoreZero", Cumulative({{0, 4}}), 4, 0},
        EquivalentCase{"CloserToScoreOne", Cumulative({{0, 4}}), 1, 100},
        EquivalentCase{"EmptyTableTargetZero", CumulativeTable{}, 0, 100},
        EquivalentCase{"EmptyTablePositiveTarget", CumulativeTable{}, 1, std::nullopt},
        EquivalentCase{"NaNTargetIsNotFound", kLast, std::numeric_limits<double>::quiet_NaN(),
                       std::nullopt}),
    [](const auto& param_info) { return param_info.param.name; });

struct BoundsCase {
  friend void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  double score;
  std::optional<int> lower;
  std::optional<int> upper;
};

class SubjectBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// The rank equivalents searched in the tables and looked up in a table of
// them built once give the same bounds.
TEST_P(SubjectBoundsTest, LowerAndUpperBound) {
  const BoundsCase& c = GetParam();
  const ScoreTables tables = SameForEverySubject(kLast, kThis);
  const RankEquivalents equivalents(tables);
  // The other four scores are 0, which is valid input although it has no equivalent here, so a
  // result is there whenever c.score is in range.
  for (const RankConversionOutcome& outcome : {ConvertRanks(tables, {c.score, 0, 0, 0, 0}),
                                               ConvertRanks(equivalents, {c.score, 0, 0, 0, 0})}) {
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->bounds[0].lower, c.lower);
    EXPECT_EQ(outcome.result->bounds[0].upper, c.upper);
  }
  const ScoreBounds bounds = BoundsOf(equivalents, Subject::Chinese, c.score);
  EXPECT_EQ(bounds.lower, c.lower);
  EXPECT_EQ(bounds.upper, c.upper);
}

// The lower bound looks up the score rounded to an index, the upper bound the score plus 1 rounded
// the same way, halves going to the even number. So 86.5 reads T[86] = 11, giving 88, and T[88] =
// 5, giving 90 - 1 = 89. At the edges, -0.5 reads T[0] = 120, which last year never reached, and
// 100.49999999999999 plus 1 reads entry 101, which is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectBoundsTest,
    ::testing::Values(BoundsCase{"Score100", 100, 100, 99},
                      // Above this year's highest score (98): target count 0.
                      BoundsCase{"AboveThisYearsTop", 99, 100, 99},
                      // Nobody scored 65 this year: both searches get the same target.
                      BoundsCase{"ScoreNobodyObtained", 65, 60, 59},
                      // 86.5 uses index 86 below and 88 (87.5 rounded to even) above.
                      BoundsCase{"HalfRoundsDownBelow", 86.5, 88, 89},
                      // 87.5 uses index 88 for both: upper = lower - 1.
                      BoundsCase{"HalfRoundsUpForBoth", 87.5, 90, 89},
                      // Just below the half: index 86 below, 87 above.
                      BoundsCase{"JustBelowHalf", 86.49999999999999, 88, 87},
                      BoundsCase{"ValidLowEdge", -0.5, std::nullopt, std::nullopt},
                      BoundsCase{"ValidHighEdge", 100.49999999999999, 100, 99},
                      // T[11] = 100 = L[0]: lower 50; T[12] = 100 again, so upper 49.
                      BoundsCase{"FoundAtEveryonesScore", 11, 50, 49}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(RankConversionTest, UpperSearchEndingAtScoreZeroGivesMinusOne) {
  // Last year everyone scored 0 (5 examinees); this year 5 scored 50.
  ScoreTables tables = SameForEverySubject(Cumulative({{0, 5}}), Cumulative({{50, 5}}));
  const RankConversionOutcome outcome = ConvertRanks(tables, {49, 49, 49, 49, 49});
  ASSERT_TRUE(outcome.result.has_value());
  // Target T[49] = 5: i = 0, lower 0; target T[50] = 5 also: upper 0 - 1.
  EXPECT_EQ(outcome.result->bounds[0].lower, 0);
  EXPECT_EQ(outcome.result->bounds[0].upper, -1);
  // The 1 is taken off with no floor at 0, and the negative bounds enter the sums as they are:
  // five times -1, then two more for the doubled subjects. The score total is 7 * 49 = 343.
  EXPECT_EQ(outcome.result->upper_total, -5);
  EXPECT_EQ(outcome.result->weighted_upper_total, -7);
  EXPECT_EQ(RankCellsOf(*outcome.result).upper[0], "-1");
  EXPECT_EQ(RankCellsOf(*outcome.result).summary_text, "今年分數 343分，約為去年 0 ~ -7");
}

TEST(RankConversionTest, FractionalScoresShowInTheWeightedTotal) {
  const ScoreTables tables = SameForEverySubject(kLast, kThis);
  const RankConversionOutcome outcome = ConvertRanks(tables, {87.5, 92, 100, 5, 70.25});
  ASSERT_TRUE(outcome.result.has_value());
  // The bounds use rounded indexes, but the total keeps the fractions. Here they add up to a whole
  // number, 87.5 + 2 * 70.25 = 228, so 430 is shown without decimals; with 70 in the last box the
  // half remains.
  EXPECT_EQ(outcome.result->weighted_total, 87.5 + 92 + 100 + 5 + 70.25 + 5 + 70.25);
  EXPECT_EQ(RankCellsOf(*outcome.result).weighted_total_text, "加權總分：430");
  const RankConversionOutcome half = ConvertRanks(tables, {87.5, 92, 100, 5, 70});
  const RankCells cells = RankCellsOf(*half.result);
  EXPECT_EQ(cells.weighted_total_text, "加權總分：429.5");
  EXPECT_EQ(cells.summary_text, "今年分數 429.5分，約為去年 400 ~ 450");
}

// Near 1e16 doubles lie 2 apart, so 1e16 + 1 falls halfway and rounds back to 1e16. The second
// case is 15 + 4 + 5 = 24.
TEST(RankConversionTest, WeightedTotalAddsInSubjectOrder) {
  // Added left to right, 1e16 + 1 + 1 loses both ones; any other order keeps them.
  EXPECT_EQ(WeightedTotal({1e16, 1, 1, 0, 0}), 1e16);
  EXPECT_EQ(WeightedTotal({1, 2, 3, 4, 5}), 24);
}

struct RangeCase {
  double score;
  bool valid;
};

// nextafter gives the neighbouring double, so both limits are checked from either side. The top
// limit is open: at 100.5 the upper bound would round 101.5 to index 102, past entry 101.
TEST(RankConversionTest, ScoresOutsideTheValidRangeAreRefused) {
  const ScoreTables tables = SameForEverySubject(kLast, kThis);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const RangeCase& c :
       {RangeCase{-0.5, true}, RangeCase{std::nextafter(-0.5, -1.0), false},
        RangeCase{100.5, false}, RangeCase{std::nextafter(100.5, 0.0), true}, RangeCase{0, true},
        RangeCase{100, true}, RangeCase{-1, false}, RangeCase{101, false}, RangeCase{kInf, false},
        RangeCase{-kInf, false}, RangeCase{1e300, false},
        RangeCase{std::numeric_limits<double>::quiet_NaN(), false}}) {
    EXPECT_EQ(IsValidRawScore(c.score), c.valid) << c.score;
    const RankConversionOutcome outcome = ConvertRanks(tables, {0, 0, 0, c.score, c.score});
    EXPECT_EQ(outcome.result.has_value(), c.valid) << c.score;
    if (!c.valid) {
      ASSERT_TRUE(outcome.out_of_range.has_value());
      // The first subject out of range, in subject order.
      EXPECT_EQ(outcome.out_of_range->subject, Subject::Specialty1);
    }
  }
  EXPECT_EQ(RawScoreRangeMessage(Subject::Specialty1),
            "專一成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數");
}

// An empty box is rewritten to "0" in texts, while a blank or unreadable text stays as typed and
// merely counts as 0.
TEST(ScoreBoxesTest, EmptyBoxesBecomeZeroAndTextsReadTheirLeadingNumber) {
  const ScoreTables tables = SameForEverySubject(kLast, kThis);
  const std::array<std::string, 5> typed = {"87分", "", " ", "abc", "70"};
  const ScoreBoxes boxes = ReadScoreBoxes(typed);
  EXPECT_EQ(boxes.texts, (std::array<std::string, 5>{"87分", "0", " ", "abc", "70"}));
  EXPECT_EQ(boxes.scores, (std::array<double, 5>{87, 0, 0, 0, 70}));
  const RankConversionOutcome outcome = ConvertRanks(tables, boxes.scores);
  ASSERT_TRUE(outcome.result.has_value());
  EXPECT_EQ(outcome.result->weighted_total, 87 + 0 + 0 + 0 + 70 + 0 + 70);
  EXPECT_EQ(outcome.result->bounds[0].lower, 88);
  // A score of 0 needs 120 examinees last year: not found, shown "0".
  EXPECT_EQ(outcome.result->bounds[1].lower, std::nullopt);
}

TEST(ScoreBoxesTest, OverlargeTextIsRefusedNotReadAsZero) {
  const ScoreTables tables = SameForEverySubject(kLast, kThis);
  const ScoreBoxes boxes = ReadScoreBoxes({"1", "1", "1e400", "1", "1"});
  const RankConversionOutcome outcome = ConvertRanks(tables, boxes.scores);
  EXPECT_FALSE(outcome.result.has_value());
  ASSERT_TRUE(outcome.out_of_range.has_value());
  EXPECT_EQ(outcome.out_of_range->subject, Subject::Math);
}

// The page's reading of the score boxes: a box is empty (0, as the window
// reads it) or a number; anything else names the first such subject.
struct StrictBoxCase {
  const char* name;
  std::array<std::string, 5> typed;
  std::optional<Subject> refused;
  std::array<double, 5> scores;  // when none is refused
};

class StrictScoreBoxesTest : public ::testing::TestWithParam<StrictBoxCase> {};

TEST_P(StrictScoreBoxesTest, ReadsNumbersAndNamesTheFirstTextThatIsNot) {
  const StrictBoxCase& c = GetParam();
  const StrictScoreBoxes read = ReadScoreBoxesStrictly(c.typed);
  EXPECT_EQ(read.not_a_number, c.refused);
  // The texts come back even when a box is refused, with empty ones turned into "0" and the others
  // untouched, blanks and full-width digits included.
  std::array<std::string, 5> texts = c.typed;
  for (std::string& text : texts) {
    text = text.empty() ? "0" : text;
  }
  EXPECT_EQ(read.boxes.texts, texts);
  if (!c.refused) {
    EXPECT_EQ(read.boxes.scores, c.scores);
  }
  if (c.refused) {
    EXPECT_EQ(ScoreNotANumberMessage(*c.refused),
              std::string(SubjectCaption(*c.refused)) +
                  "成績不是數字：請輸入 -0.5 以上、未滿 100.5 的分數");
  }
}

// Unlike ReadScoreBoxes, the strict reading wants the whole text to be a number once the blanks
// around it are off: "80abc" is refused, where the other reads "87分" as 87, and " " is refused
// although an empty box is 0. Text too large for a double, 1e400, is refused here as not a number,
// not as out of range.
INSTANTIATE_TEST_SUITE_P(
    Boxes, StrictScoreBoxesTest,
    ::testing::Values(
        StrictBoxCase{
            "Numbers", {"72", "65.25", " 58 ", "+81", "7.7e1"}, {}, {72, 65.25, 58, 81, 77}},
        StrictBoxCase{"FullWidth",
                      {"８０", "５８．５", "\u3000８１\u3000", "－０．５", "＋７７"},
                      {},
                      {80, 58.5, 81, -0.5, 77}},
        StrictBoxCase{"EmptyIsZero", {"", "", "100", "", "-0.5"}, {}, {0, 0, 100, 0, -0.5}},
        StrictBoxCase{"NaN", {"1", "NaN", "1", "1", "1"}, Subject::English, {}},
        StrictBoxCase{"Infinity", {"1", "1", "Infinity", "1", "1"}, Subject::Math, {}},
        StrictBoxCase{"Hexadecimal", {"0x10", "1", "1", "1", "1"}, Subject::Chinese, {}},
        StrictBoxCase{"TrailingLetters", {"1", "1", "1", "80abc", "1"}, Subject::Specialty1, {}},
        StrictBoxCase{"DecimalComma", {"1", "1", "1", "1", "80,5"}, Subject::Specialty2, {}},
        StrictBoxCase{"BlanksOnly", {"1", " ", "1", "1", "1"}, Subject::English, {}},
        StrictBoxCase{"FirstOfSeveral", {"1", "1", "abc", "x", "y"}, Subject::Math, {}},
        StrictBoxCase{"TooLarge", {"1", "1", "1", "1", "1e400"}, Subject::Specialty2, {}}),
    [](const ::testing::TestParamInfo<StrictBoxCase>& row) { return row.param.name; });

}  // namespace
}  // namespace tesselin
