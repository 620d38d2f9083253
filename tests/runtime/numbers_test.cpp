/*
 * Pins down how text becomes a number and how a number becomes text, mostly through tables of
 * input and expected result. Two ways of reading stand side by side: the strict one takes the
 * whole text or gives no value, the leading one takes the longest number at the front and gives 0
 * where there is none. The typed variants give what these two rules give once full-width digits,
 * signs and points are turned into ASCII. The rest covers writing doubles, counts, whole numbers
 * and sizes, trimming, rounding halves to even, and reading written text back.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tesselin {
namespace {

struct StrictCase {
  // The brackets make blanks at either end of the text visible in a failure message.
  friend void PrintTo(const StrictCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
  std::string text;
  std::optional<double> expected;
};

class StrictNumberTest : public ::testing::TestWithParam<StrictCase> {};

TEST_P(StrictNumberTest, ReadsNumericTextOnly) {
  const StrictCase& c = GetParam();
  const std::optional<double> got = StrictNumber(c.text);
  // Ends the test when only one side has a value, so both can be dereferenced below.
  ASSERT_EQ(got.has_value(), c.expected.has_value()) << "text: [" << c.text << "]";
  if (got) {
    EXPECT_EQ(*got, *c.expected) << "text: [" << c.text << "]";
  }
}

// Blanks may surround the number but not split it: " 101 " reads, "1 000" does not. One digit on
// either side of the point is enough, and an exponent mark needs digits after it. The two ends of
// the range differ: 1e-400 reads as 0, while 1e400 gives no value. The last case passes its length
// to keep the zero byte, which then counts as a stray character after the 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictNumberTest,
    ::testing::Values(StrictCase{"101", 101.0}, StrictCase{"0101", 101.0},
                      StrictCase{" 101 ", 101.0}, StrictCase{"\t7\t", 7.0}, StrictCase{"+5", 5.0},
                      StrictCase{"-3.5", -3.5}, StrictCase{".5", 0.5}, StrictCase{"5.", 5.0},
                      StrictCase{"1e3", 1000.0}, StrictCase{"1.5E-2", 0.015},
                      StrictCase{"2e+2", 200.0}, StrictCase{"0.1", 0.1}, StrictCase{"1e-400", 0.0},
                      StrictCase{"1.7976931348623157e308", std::numeric_limits<double>::max()},
                      StrictCase{"", std::nullopt}, StrictCase{"   ", std::nullopt},
                      StrictCase{".", std::nullopt}, StrictCase{"-", std::nullopt},
                      StrictCase{"nan", std::nullopt}, StrictCase{"NaN", std::nullopt},
                      StrictCase{"inf", std::nullopt}, StrictCase{"-infinity", std::nullopt},
                      StrictCase{"0x10", std::nullopt}, StrictCase{"1,000", std::nullopt},
                      StrictCase{"1 000", std::nullopt}, StrictCase{"1e400", std::nullopt},
                      StrictCase{"-1e400", std::nullopt}, StrictCase{"12a", std::nullopt},
                      StrictCase{"1e", std::nullopt}, StrictCase{"1e+", std::nullopt},
                      StrictCase{"--1", std::nullopt}, StrictCase{"+-1", std::nullopt},
                      StrictCase{"１２", std::nullopt}, StrictCase{"1.2.3", std::nullopt},
                      StrictCase{std::string("1\0", 2), std::nullopt}));

struct LeadingCase {
  friend void PrintTo(const LeadingCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
  std::string text;
  double expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, ReadsTheLongestLeadingNumber) {
  const LeadingCase& c = GetParam();
  EXPECT_EQ(LeadingNumber(c.text), c.expected) << "text: [" << c.text << "]";
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// An exponent without digits is left out of the number, so "12e+" reads as 12. "0x1A" stops at the
// x and leaves 0, and "1,5" stops at the comma. Overflow gives an infinity of the right sign here,
// where the strict rule gives no value; the words "nan" and "inf" hold no number and read as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumberTest,
    ::testing::Values(LeadingCase{"85", 85}, LeadingCase{"85abc", 85}, LeadingCase{"85 90", 85},
                      LeadingCase{"abc", 0}, LeadingCase{"", 0}, LeadingCase{"   ", 0},
                      LeadingCase{"  -3.5x", -3.5}, LeadingCase{"+.5", 0.5}, LeadingCase{"12e", 12},
                      LeadingCase{"12e+", 12}, LeadingCase{"1e3x", 1000}, LeadingCase{".5.", 0.5},
                      LeadingCase{".", 0}, LeadingCase{"-", 0}, LeadingCase{"0x1A", 0},
                      LeadingCase{"1,5", 1}, LeadingCase{"86.5", 86.5}, LeadingCase{"1e400", kInf},
                      LeadingCase{"-1e400", -kInf}, LeadingCase{"1e-400", 0}, LeadingCase{"nan", 0},
                      LeadingCase{"inf", 0}, LeadingCase{"１２", 0}));

struct TextCase {
  // Shows the expected text, because a stream prints a double with six digits by default: 1e15 and
  // 999999999999999.9 would both appear as 1e+15.
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.expected; }
  double value;
  std::string expected;
};

class DoubleToTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DoubleToTextTest, FifteenSignificantDigits) {
  const TextCase& c = GetParam();
  EXPECT_EQ(DoubleToText(c.value), c.expected) << "value: " << c.value;
}

// Fifteen significant digits are kept and trailing zeros dropped, so 0.1 + 0.2, which is
// 0.30000000000000004 in full, becomes 0.3. The exponent form starts at 1e15 and below 0.0001,
// with at least two exponent digits. It is chosen after rounding: 999999999999999.9 rounds up to
// sixteen digits and is written 1E+15. Minus zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleToTextTest,
    ::testing::Values(
        TextCase{429, "429"}, TextCase{429.5, "429.5"}, TextCase{100, "100"}, TextCase{0, "0"},
        TextCase{-0.0, "0"}, TextCase{-1, "-1"}, TextCase{-0.25, "-0.25"},
        TextCase{0.1 + 0.2, "0.3"}, TextCase{1.0 / 3, "0.333333333333333"},
        TextCase{2.0 / 3, "0.666666666666667"}, TextCase{85.80000000000001, "85.8"},
        TextCase{-6.59999999999998, "-6.59999999999998"},
        TextCase{1.9539925233402755e-14, "1.95399252334028E-14"},
        TextCase{123456789012345, "123456789012345"}, TextCase{1e15, "1E+15"},
        TextCase{999999999999999.9, "1E+15"}, TextCase{1234567890123456, "1.23456789012346E+15"},
        TextCase{1e300, "1E+300"}, TextCase{0.0001, "0.0001"}, TextCase{0.00001, "1E-05"},
        TextCase{1.5e-7, "1.5E-07"}, TextCase{kInf, "Infinity"}, TextCase{-kInf, "-Infinity"}));

TEST(DoubleToTextTest, NonFiniteValuesNeverReadBackAsNumbers) {
  // Holds for NaN without fixing its text: it is enough that the strict rule refuses it.
  for (const double v : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_FALSE(StrictNumber(DoubleToText(v)).has_value());
  }
}

TEST(GroupedWholeTextTest, GroupsOfThreeFromTheRight) {
  // The sign is no digit: counted as one, it would turn -100000 into "-,100,000". The smallest
  // 64-bit value has no positive counterpart in its type, so its digits cannot be had by negating
  // it first.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {-1, "-1"},
      {-1234, "-1,234"},
      {-100000, "-100,000"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(GroupedWholeText(value), text) << value;
  }
}

TEST(WholeToTextTest, PlainDigits) {
  EXPECT_EQ(WholeToText(0), "0");
  EXPECT_EQ(WholeToText(57), "57");
  EXPECT_EQ(WholeToText(-1), "-1");
  EXPECT_EQ(WholeToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

// A number as a person types it reads as the characters it shows; the
// strict and leading rules then apply as to ASCII text.
struct TypedCase {
  friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }
  std::string text;
  std::string shown;             // TypedNumberText
  std::optional<double> strict;  // TypedStrictNumber
  double leading = 0;            // TypedLeadingNumber
};

class TypedNumberTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNumberTest, ReadsTheCharactersShown) {
  const TypedCase& c = GetParam();
  EXPECT_EQ(TypedNumberText(c.text), c.shown);
  const std::optional<double> strict = TypedStrictNumber(c.text);
  ASSERT_EQ(strict.has_value(), c.strict.has_value());
  if (strict) {
    EXPECT_EQ(*strict, *c.strict);
  }
  EXPECT_EQ(TypedLeadingNumber(c.text), c.leading);
}

// Digits, signs and points have their full-width forms replaced, but the full-width e stays, so
// the strict rule refuses that text and the leading rule stops at 1. Unicode blanks and line ends
// go from both ends, while a blank between two digits stays and ends the leading number at 8. A
// full-width digit is three bytes starting EF BC, so a text cut off after those two must keep them
// as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNumberTest,
    ::testing::Values(
        TypedCase{"８０", "80", 80.0, 80.0}, TypedCase{"8０", "80", 80.0, 80.0},
        TypedCase{"０１２３４５６７８９", "0123456789", 123456789.0, 123456789.0},
        TypedCase{"８０．５", "80.5", 80.5, 80.5}, TypedCase{"－５", "-5", -5.0, -5.0},
        TypedCase{"＋．２５", "+.25", 0.25, 0.25}, TypedCase{"\u3000８０\u3000", "80", 80.0, 80.0},
        TypedCase{"\u00A0\u2000\u200A\u2028\u2029\u202F\u205F\u1680\u0085 7 \r\n", "7", 7.0, 7.0},
        TypedCase{"８０分", "80分", std::nullopt, 80.0},
        TypedCase{"８\u3000０", "8\u30000", std::nullopt, 8.0},
        TypedCase{"８ ０", "8 0", std::nullopt, 8.0}, TypedCase{"abc", "abc", std::nullopt, 0.0},
        TypedCase{"", "", std::nullopt, 0.0}, TypedCase{"\u3000", "", std::nullopt, 0.0},
        TypedCase{"１ｅ２", "1ｅ2", std::nullopt, 1.0},
        // Bytes that are not UTF-8 are kept.
        TypedCase{"\xFF８",
                  "\xFF"
                  "8",
                  std::nullopt, 0.0},
        TypedCase{"８\xEF\xBC", "8\xEF\xBC", std::nullopt, 8.0},
        // A zero-width space is no blank.
        TypedCase{"\u200B８",
                  "\u200B"
                  "8",
                  std::nullopt, 0.0}));

TEST(CountToTextTest, WholeCountsInAllTheirDigits) {
  EXPECT_EQ(CountToText(0), "0");
  EXPECT_EQ(CountToText(-0.0), "0");
  EXPECT_EQ(CountToText(313), "313");
  // This is 2^53 - 1, with sixteen digits. DoubleToText would round it to fifteen and write
  // 9.00719925474099E+15, which is no use for an exact count.
  EXPECT_EQ(CountToText(9007199254740991.0), "9007199254740991");
  EXPECT_EQ(CountToText(9007199254740992.0), "9007199254740992");
  EXPECT_EQ(CountToText(1e20), "100000000000000000000");
  EXPECT_EQ(CountToText(-5), "-5");
  // The largest double is about 1.8e308, so all its digits make 309 characters with no exponent.
  EXPECT_EQ(CountToText(std::numeric_limits<double>::max()).size(), 309u);
  EXPECT_EQ(CountToText(2.5), "2.5");
  EXPECT_EQ(CountToText(std::numeric_limits<double>::infinity()), "Infinity");
}

// A limit's size in the largest unit it is a whole number of.
TEST(SizeTextTest, LargestWholeUnit) {
  EXPECT_EQ(SizeText(std::uint64_t{16} << 20), "16 MiB");
  EXPECT_EQ(SizeText(std::uint64_t{1} << 20), "1 MiB");
  EXPECT_EQ(SizeText(std::uint64_t{64} << 10), "64 KiB");
  // 1049600 bytes are more than a MiB but not a whole number of them, and exactly 1025 times 1024.
  EXPECT_EQ(SizeText((std::uint64_t{1} << 20) + 1024), "1025 KiB");
  EXPECT_EQ(SizeText(100), "100 B");
  // Zero is a whole number of every unit, yet is written in bytes.
  EXPECT_EQ(SizeText(0), "0 B");
}

TEST(TrimBlanksTest, SpacesAndTabsOnly) {
  EXPECT_EQ(TrimBlanks(" \t a b \t"), "a b");
  // Line ends stay, unlike in TypedNumberText, which strips them along with other blanks.
  EXPECT_EQ(TrimBlanks("\n1\n"), "\n1\n");
  EXPECT_EQ(TrimBlanks("   "), "");
}

struct RoundCase {
  friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value; }
  double value;
  double expected;
};

class RoundHalfEvenTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  const RoundCase& c = GetParam();
  const double rounded = RoundHalfEven(c.value);
  EXPECT_EQ(rounded, c.expected) << "value: " << c.value;
  // Minus zero compares equal to zero, so the sign needs a check of its own: -0.5 must give plain
  // 0, while -0.0 stays -0.0.
  EXPECT_EQ(std::signbit(rounded), std::signbit(c.expected)) << "value: " << c.value;
}

// Several values catch a rounding done by adding 0.5 and taking the floor. 0.49999999999999994
// plus 0.5 rounds to 1 in double arithmetic, though the answer is 0. 4503599627370497 is 2^52 + 1,
// where doubles have no halves left, and the same sum would move it up to the next even number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundHalfEvenTest,
    ::testing::Values(RoundCase{86.5, 86}, RoundCase{87.5, 88}, RoundCase{0.5, 0},
                      RoundCase{1.5, 2}, RoundCase{-0.5, 0}, RoundCase{-1.5, -2},
                      RoundCase{-2.5, -2}, RoundCase{86.4, 86}, RoundCase{86.6, 87},
                      RoundCase{-0.49999999999999994, 0}, RoundCase{0.49999999999999994, 0},
                      RoundCase{100.49999999999999, 100}, RoundCase{101.5, 102},
                      RoundCase{2.5000000000000004, 3}, RoundCase{-0.3, 0}, RoundCase{42, 42},
                      RoundCase{-0.0, -0.0}, RoundCase{0.0, 0.0}, RoundCase{-0.25, 0.0},
                      RoundCase{4503599627370497.0, 4503599627370497.0}));

TEST(NumberRoundTripTest, FifteenDigitTextReadsBackToTheRoundedValue) {
  // The text keeps 15 significant digits, so reading it back and writing it
  // again gives the same text.
  for (const double v : {1.0 / 3, 98.7654321987654321, 1e-3 / 7, 12345.678901234567, 6.67}) {
    const std::string text = DoubleToText(v);
    const std::optional<double> back = StrictNumber(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Compares texts and not values: 1.0 / 3 is written 0.333333333333333, which reads back as a
    // slightly smaller double.
    EXPECT_EQ(DoubleToText(*back), text);
    EXPECT_EQ(LeadingNumber(text), *back);
  }
}

}  // namespace
}  // namespace tesselin
