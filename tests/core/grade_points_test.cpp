/*
 * Checks how a score becomes a grade point, from the width of one band up to the texts shown in
 * the cells. A top score gives a band width, and stepping down from the top by that width gives
 * the lower edges that FindGradePoint compares a score with. The later tests send box texts
 * through reading, conversion and display in that order, with last year's tops used for the two
 * bounds and this year's for the raw scores. Expected edges are exact doubles, because the
 * rounding error of the repeated steps decides some scores.
 */
#include "core/grade_points.h"

#include "core/result_texts.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

namespace tesselin {
namespace {

struct WidthCase {
  double top;
  double width;
};

// The width is the top divided by 15, rounded to two decimals: 98 / 15 = 6.533 gives 6.53, and 97
// / 15 = 6.467 gives 6.47. Tiny tops sit around the rounding point: 0.074 / 15 = 0.00493 gives 0,
// while 0.0751 / 15 = 0.00501 gives 0.01. A negative top keeps its sign.
TEST(BandWidthTest, OneFifteenthRoundedToHundredths) {
  for (const WidthCase& c :
       {WidthCase{100, 6.67}, WidthCase{99, 6.6}, WidthCase{98, 6.53}, WidthCase{97, 6.47},
        WidthCase{90, 6}, WidthCase{0, 0}, WidthCase{0.5, 0.03}, WidthCase{0.2, 0.01},
        WidthCase{-10, -0.67}, WidthCase{0.074, 0}, WidthCase{-0.074, 0}, WidthCase{0.0751, 0.01},
        // The top score is read back through its 15-digit text first.
        WidthCase{1.0 / 3, 0.02}, WidthCase{7.5000000000000001, 0.5}}) {
    EXPECT_EQ(BandWidth(c.top), c.width) << c.top;
  }
  // An infinite top has no usable width. NaN is unequal to itself, so EXPECT_EQ could not check
  // this.
  EXPECT_TRUE(std::isnan(BandWidth(std::numeric_limits<double>::infinity())));
}

// The lower edge of every grade point as the repeated addition computes it,
// 15 down to 0 (0: the sixteenth pass, where there is one).
struct BandColumn {
  friend void PrintTo(const BandColumn& c, std::ostream* os) { *os << "top " << c.top; }
  double top;
  std::vector<double> edges;
};

// Width 6.67, so the first edge is 100 - 6.67 = 93.33. The long fractions are the error the
// repeated steps really leave and must not be tidied: with 66.65 in the fifth place, the double
// below it would still earn 11 and the test would fail. The fifteenth edge is already below 0, so
// there is no sixteenth.
const BandColumn kTop100 = {
    100,
    {93.33, 86.66, 79.99, 73.32, 66.64999999999999, 59.97999999999999, 53.30999999999999,
     46.639999999999986, 39.969999999999985, 33.29999999999998, 26.62999999999998,
     19.95999999999998, 13.28999999999998, 6.61999999999998, -0.05000000000002025}};
// Width 6.6, and 15 * 6.6 is exactly 99 on paper, but rounding leaves the fifteenth edge a hair
// above 0. A score of 0 therefore misses grade point 1 and falls to the sixteenth edge, which
// gives 0.
const BandColumn kTop99 = {
    99,
    {92.4, 85.80000000000001, 79.20000000000002, 72.60000000000002, 66.00000000000003,
     59.40000000000003, 52.800000000000026, 46.200000000000024, 39.60000000000002,
     33.00000000000002, 26.40000000000002, 19.80000000000002, 13.200000000000019, 6.600000000000019,
     1.9539925233402755e-14, -6.59999999999998}};

class BandEdgeTest : public ::testing::TestWithParam<BandColumn> {};

TEST_P(BandEdgeTest, EachEdgeBelongsToTheHigherGradePoint) {
  const BandColumn& column = GetParam();
  for (std::size_t k = 0; k < column.edges.size(); ++k) {
    const int grade_point = 15 - static_cast<int>(k);
    const double edge = column.edges[k];
    EXPECT_EQ(FindGradePoint(column.top, edge), grade_point) << column.top << " edge " << edge;
    // The next double down must already earn one point less, which pins the edge to its exact
    // value.
    const std::optional<int> below = FindGradePoint(column.top, std::nextafter(edge, -1e9));
    if (k + 1 < column.edges.size()) {
      EXPECT_EQ(below, grade_point - 1) << column.top << " below " << edge;
    } else {
      // Below the last edge there is no grade point at all, which differs from a grade point of 0.
      EXPECT_EQ(below, std::nullopt) << column.top << " below the last edge";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, BandEdgeTest, ::testing::Values(kTop100, kTop99));

struct WholeScoreBand {
  int grade_point;
  int low;
  int high;
};

TEST(FindGradePointTest, WholeScoresOfBothColumns) {
  // The lowest whole score of a band is the first one at or above its edge: for top 100 the edge
  // 73.32 makes 74 the lowest score worth 12. The bands of each list join without gaps from 100
  // down to 0.
  const std::vector<WholeScoreBand> top100 = {
      {15, 94, 100}, {14, 87, 93}, {13, 80, 86}, {12, 74, 79}, {11, 67, 73},
      {10, 60, 66},  {9, 54, 59},  {8, 47, 53},  {7, 40, 46},  {6, 34, 39},
      {5, 27, 33},   {4, 20, 26},  {3, 14, 19},  {2, 7, 13},   {1, 0, 6}};
  const std::vector<WholeScoreBand> top99 = {
      {15, 93, 100}, {14, 86, 92}, {13, 80, 85}, {12, 73, 79}, {11, 67, 72}, {10, 60, 66},
      {9, 53, 59},   {8, 47, 52},  {7, 40, 46},  {6, 34, 39},  {5, 27, 33},  {4, 20, 26},
      {3, 14, 19},   {2, 7, 13},   {1, 1, 6},    {0, 0, 0}};
  for (const auto& [top, bands] : {std::pair{100.0, top100}, std::pair{99.0, top99}}) {
    for (const WholeScoreBand& band : bands) {
      for (int score = band.low; score <= band.high; ++score) {
        EXPECT_EQ(FindGradePoint(top, score), band.grade_point)
            << "top " << top << " score " << score;
      }
    }
  }
}

struct PointCase {
  friend void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  double top;
  double score;
  std::optional<int> expected;
};

class FindGradePointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(FindGradePointTest, Band) {
  const PointCase& c = GetParam();
  EXPECT_EQ(FindGradePoint(c.top, c.score), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Grade points can go below 0 when rounding makes the width small for the top: 0.5 has width 0.03,
// the seventeenth edge is -0.01, and 16 - 17 = -1 for score 0. A top of 0.05 is different, as its
// width rounds to 0 and no grade point results. Top 0 also has width 0, yet scores from 0 up earn
// 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindGradePointTest,
    ::testing::Values(
        PointCase{"AboveTheTop", 90, 95, 15}, PointCase{"Top90ExactEdge84", 90, 84, 15},
        PointCase{"Top90ExactEdge78", 90, 78, 14}, PointCase{"Top90Zero", 90, 0, 1},
        PointCase{"Top90SixteenthPass", 90, -6, 0},
        PointCase{"Top90BelowAll", 90, -6.5, std::nullopt}, PointCase{"Top99Sixty6", 99, 66, 10},
        PointCase{"Top99Thirty3", 99, 33, 5}, PointCase{"Top99Zero", 99, 0, 0},
        PointCase{"Top99MinusOne", 99, -1, 0}, PointCase{"Top98Zero", 98, 0, 0},
        PointCase{"Top97Zero", 97, 0, 1}, PointCase{"Top100MinusOne", 100, -1, std::nullopt},
        PointCase{"Fraction", 100, 93.5, 15}, PointCase{"TopZeroScoreZero", 0, 0, 15},
        PointCase{"TopZeroScoreHigh", 0, 80, 15},
        PointCase{"TopZeroNegativeScore", 0, -1, std::nullopt},
        PointCase{"TinyTopHasNoBand", 0.05, 0.05, std::nullopt},
        PointCase{"TinyNegativeTopHasNoBand", -0.05, 0, std::nullopt},
        PointCase{"TopHalf", 0.5, 0, -1}, PointCase{"TopFifth", 0.2, 0, -4},
        PointCase{"NegativeTop", -10, 0, 15}, PointCase{"NegativeTopAtEdge", -10, -9.33, 15},
        // The counter counts up, so the edges rise: below the first, no pass matches.
        PointCase{"NegativeTopBelowFirstEdge", -10, -9.34, std::nullopt},
        PointCase{"NaNScore", 100, kNaN, std::nullopt}, PointCase{"NaNTop", kNaN, 50, std::nullopt},
        PointCase{"InfiniteTop", kInf, 50, std::nullopt}, PointCase{"InfiniteScore", 100, kInf, 15},
        PointCase{"HugeTop", 1e300, 1e300, 15}),
    [](const auto& param_info) { return param_info.param.name; });

// Score 0 earns 0 when fifteen steps stay above 0, and 1 when they reach it. Top 98 gives 98 - 15
// * 6.53 = 0.05, so 0; top 97 gives 97 - 15 * 6.47 = -0.05, so 1. For tops such as 9 the exact
// difference is 0 and the rounding error decides, so a change in the order of arithmetic can alter
// this count.
TEST(FindGradePointTest, ScoreZeroGetsZeroForFortySixWholeTops) {
  int zeros = 0;
  for (int top = 1; top <= 100; ++top) {
    const std::optional<int> g = FindGradePoint(top, 0);
    ASSERT_TRUE(g == 0 || g == 1) << top;
    zeros += (g == 0) ? 1 : 0;
  }
  EXPECT_EQ(zeros, 46);
  for (const int top : {2, 5, 8, 9, 98, 99}) {
    EXPECT_EQ(FindGradePoint(top, 0), 0) << top;
  }
}

// The second 開始換算 as the window runs it: the boxes' and cells' texts
// read, converted, and shown.
struct Converted {
  GradePointResult numbers;
  GradePointCells cells;
};

// The cells are made from the numbers, not from the texts, so a test can compare both views of one
// conversion.
Converted Convert(const GradePointTexts& texts) {
  const GradePointResult numbers = ConvertGradePoints(ReadGradePointTexts(texts));
  return {numbers, GradePointCellsOf(numbers)};
}

// The first subject, traced: last year's top 98 has edges 84.94 and 78.41 around its bounds 80 and
// 83, so both earn 13. This year's top 97 has edges 84.06 and 77.59, so the raw score 82 earns 13
// too.
TEST(GradePointConversionTest, WorkedConversion) {
  GradePointTexts texts;
  texts.last_year_tops = {"98", "100", "100", "96", "99"};
  texts.this_year_tops = {"97", "100", "100", "95", "98"};
  texts.lower_bounds = {"80", "75", "62", "55", "66"};
  texts.upper_bounds = {"83", "78", "66", "58", "70"};
  texts.raw_scores = {"82", "76", "64", "57", "68"};
  const auto [numbers, cells] = Convert(texts);
  EXPECT_EQ(numbers.lower_grade_points, (std::array<int, 5>{13, 12, 10, 9, 10}));
  EXPECT_EQ(numbers.lower_grade_point_total, 54);
  EXPECT_EQ(cells.lower, (std::array<std::string, 5>{"13", "12", "10", "9", "10"}));
  EXPECT_EQ(cells.lower_total, "54");
  EXPECT_EQ(cells.upper, (std::array<std::string, 5>{"13", "12", "10", "10", "11"}));
  EXPECT_EQ(cells.upper_total, "56");
  EXPECT_EQ(numbers.this_year, (std::array<std::optional<int>, 5>{13, 12, 10, 9, 11}));
  EXPECT_EQ(numbers.this_year_total, 55);
  EXPECT_EQ(cells.summary_text, "今年級分： 55級分，約為去年 54 ~ 56 級分");
}

// An empty top box reads as 0, and with top 0 a score of 0 or more earns 15, hence 5 * 15 = 75 in
// each row.
TEST(GradePointConversionTest, EmptyTopBoxesGiveFifteenEverywhere) {
  GradePointTexts texts;
  texts.lower_bounds = {"80", "75", "62", "0", "66"};
  texts.upper_bounds = {"83", "78", "66", "0", "70"};
  texts.raw_scores = {"82", "76", "64", "57", "68"};
  const GradePointCells cells = Convert(texts).cells;
  EXPECT_EQ(cells.lower, (std::array<std::string, 5>{"15", "15", "15", "15", "15"}));
  EXPECT_EQ(cells.upper, cells.lower);
  EXPECT_EQ(cells.lower_total, "75");
  EXPECT_EQ(cells.upper_total, "75");
  EXPECT_EQ(cells.summary_text, "今年級分： 75級分，約為去年 75 ~ 75 級分");
}

// A bound without a band is shown and summed as 1, so five bounds of -1 total 5. This year's
// points stay empty instead and add nothing: 15 + 1 + 15 = 31. The text "x" reads as 0, which has
// a real band worth 1 under top 100.
TEST(GradePointConversionTest, NoBandShowsOneInTheRowsAndAddsNothingThisYear) {
  GradePointTexts texts;
  texts.last_year_tops = {"100", "100", "100", "100", "100"};
  texts.this_year_tops = {"100", "100", "100", "100", "0.05"};
  texts.lower_bounds = {"-1", "94", "x", "93.33", "50"};
  texts.upper_bounds = {"-1", "-1", "-1", "-1", "-1"};
  texts.raw_scores = {"-1", "100", "0", " 94abc", "50"};
  const auto [numbers, cells] = Convert(texts);
  EXPECT_EQ(cells.lower, (std::array<std::string, 5>{"1", "15", "1", "15", "8"}));
  EXPECT_EQ(cells.lower_total, "40");
  EXPECT_EQ(cells.upper_total, "5");
  EXPECT_EQ(numbers.this_year,
            (std::array<std::optional<int>, 5>{std::nullopt, 15, 1, 15, std::nullopt}));
  EXPECT_EQ(cells.summary_text, "今年級分： 31級分，約為去年 40 ~ 5 級分");
}

// Text after the number is ignored, an exponent without digits is dropped ("1e" reads as 1), and a
// text with no number at its start reads as 0.
TEST(GradePointConversionTest, TextsReadTheirLeadingNumber) {
  GradePointTexts texts;
  texts.last_year_tops = {"98分", "", " 1e2", "x", "99.5abc"};
  texts.raw_scores = {"82", "  ", "-1", "1e", "+.5"};
  const GradePointInputs inputs = ReadGradePointTexts(texts);
  EXPECT_EQ(inputs.last_year_tops, (std::array<double, 5>{98, 0, 100, 0, 99.5}));
  EXPECT_EQ(inputs.this_year_tops, (std::array<double, 5>{}));
  EXPECT_EQ(inputs.raw_scores, (std::array<double, 5>{82, 0, -1, 1, 0.5}));
}

// The page's reading of the top-score boxes: each empty or a number; the
// first other text, last year's five before this year's, is named.
struct TopBoxCase {
  const char* name;
  std::array<std::string, 5> last;
  std::array<std::string, 5> current;
  // Empty when all ten boxes are acceptable; the message is then not compared.
  std::optional<TopScoreBox> refused;
  const char* message;
};

class TopScoreNotANumberTest : public ::testing::TestWithParam<TopBoxCase> {};

TEST_P(TopScoreNotANumberTest, NamesTheFirstTopScoreThatIsNotANumber) {
  const TopBoxCase& c = GetParam();
  GradePointTexts texts;
  texts.last_year_tops = c.last;
  texts.this_year_tops = c.current;
  const std::optional<TopScoreBox> found = FirstTopScoreNotANumber(texts);
  // Must hold before the block below reads the expected box.
  ASSERT_EQ(found.has_value(), c.refused.has_value());
  if (found) {
    EXPECT_EQ(found->year, c.refused->year);
    EXPECT_EQ(found->subject, c.refused->subject);
    EXPECT_EQ(TopScoreNotANumberMessage(*found), c.message);
  }
}

// This check is stricter than the conversion's reading, which would take 1 from "1(". A leading
// blank is accepted, an empty box too, but a box of blanks alone is refused. In LastYearFirst both
// years have a bad box, and last year's second subject wins over this year's first.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TopScoreNotANumberTest,
    ::testing::Values(
        TopBoxCase{
            "Numbers", {"98", "100", " 100", "96.5", "1e2"}, {"97", "", "", "95", "98"}, {}, ""},
        TopBoxCase{"FullWidth",
                   {"９８", "１００．０", "100", "９６", "\u300099"},
                   {"97", "１００", "", "95", "９８"},
                   {},
                   ""},
        TopBoxCase{"LastYearFirst",
                   {"98", "1(", "100", "96", "99"},
                   {"NaN", "100", "100", "95", "98"},
                   TopScoreBox{ExamYear::LastYear, Subject::English},
                   "去年英文最高分不是數字：請輸入數字"},
        TopBoxCase{"ThisYear",
                   {"98", "100", "100", "96", "99"},
                   {"97", "100", "100", "95", "Infinity"},
                   TopScoreBox{ExamYear::ThisYear, Subject::Specialty2},
                   "今年專二最高分不是數字：請輸入數字"},
        TopBoxCase{"Hexadecimal",
                   {"0x64", "100", "100", "96", "99"},
                   {"97", "100", "100", "95", "98"},
                   TopScoreBox{ExamYear::LastYear, Subject::Chinese},
                   "去年國文最高分不是數字：請輸入數字"},
        TopBoxCase{"BlanksOnly",
                   {"98", "100", "100", "96", "99"},
                   {"97", "100", " ", "95", "98"},
                   TopScoreBox{ExamYear::ThisYear, Subject::Math},
                   "今年數學最高分不是數字：請輸入數字"}),
    [](const ::testing::TestParamInfo<TopBoxCase>& row) { return row.param.name; });

}  // namespace
}  // namespace tesselin
