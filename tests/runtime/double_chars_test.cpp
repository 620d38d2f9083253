// The two ways doubles become text and text becomes doubles: the standard
// library's and the ones used where it has none (ExactDoubleToChars,
// FastFloatFromChars). Both must give the same bytes and the same doubles,
// on bit patterns from every binade and on the values the program meets.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/numbers.h"

namespace tesselin {
namespace {

struct Format {
  const char* name;
  std::chars_format format;
  int precision;
};

// Every form the program writes (general 15 for DoubleToText, fixed 1 for
// percentages) and a few more, so that the fallback is exact in general.
constexpr Format kFormats[] = {
    {"general_15", std::chars_format::general, 15},
    {"general_17", std::chars_format::general, 17},
    {"general_1", std::chars_format::general, 1},
    {"general_0", std::chars_format::general, 0},
    {"general_6", std::chars_format::general, 6},
    {"scientific_14", std::chars_format::scientific, 14},
    {"scientific_0", std::chars_format::scientific, 0},
    {"scientific_20", std::chars_format::scientific, 20},
    {"fixed_1", std::chars_format::fixed, 1},
    {"fixed_0", std::chars_format::fixed, 0},
    {"fixed_3", std::chars_format::fixed, 3},
};

std::string LibraryText(double value, const Format& format) {
  std::array<char, 2048> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    format.format, format.precision);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer.data(), result.ptr);
}

std::string ExactText(double value, const Format& format) {
  std::array<char, 2048> buffer{};
  const auto result = ExactDoubleToChars(buffer.data(), buffer.data() + buffer.size(), value,
                                         format.format, format.precision);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer.data(), result.ptr);
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Values of every kind: random bit patterns (every binade, subnormals and
// both signs), the neighbours of powers of ten and of halves at each decimal
// place (where rounding ties and near-ties lie), and the scores, shares and
// weighted totals the program formats.
std::vector<double> Values() {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                0.5,
                                0.25,
                                0.125,
                                2.5,
                                0.05,
                                0.15,
                                0.35,
                                999999999999999.4,
                                999999999999999.5,
                                9.9999999999999995e-5,
                                1e-4,
                                1e15,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200'000; ++i) {
    const double value = FromBits(random());
    if (!std::isnan(value)) {
      values.push_back(value);
    }
  }
  for (int exponent = -330; exponent <= 310; ++exponent) {
    for (const double mantissa : {1.0, 5.0, 2.5, 9.5, 1.5}) {
      const double value = mantissa * std::pow(10.0, exponent);
      values.push_back(value);
      values.push_back(std::nextafter(value, 0.0));
      values.push_back(std::nextafter(value, std::numeric_limits<double>::infinity()));
    }
  }
  std::uniform_int_distribution<int> hundredths(-5000, 1'010'000);
  for (int i = 0; i < 100'000; ++i) {
    const double score = hundredths(random) / 100.0;
    values.push_back(score);
    values.push_back(score / 15.0 * 100.0 + 0.5);  // a band width's steps
    values.push_back(score * 3.0 + 2.0 * score);   // a weighted total
    values.push_back(score / 1013.0);              // a share
    values.push_back(score / 1013.0 * 100.0);      // a percentage
  }
  return values;
}

TEST(ExactDoubleToChars, WritesWhatTheLibraryWrites) {
  const std::vector<double> values = Values();
  for (const Format& format : kFormats) {
    std::size_t differences = 0;
    for (const double value : values) {
      const std::string library = LibraryText(value, format);
      const std::string exact = ExactText(value, format);
      if (library != exact && ++differences <= 5) {
        ADD_FAILURE() << format.name << ": " << library << " from the library, " << exact
                      << " from the fallback";
      }
    }
    EXPECT_EQ(differences, 0u) << format.name;
  }
}

TEST(ExactDoubleToChars, RefusesABufferTooSmall) {
  std::array<char, 4> buffer{};
  const auto result = ExactDoubleToChars(buffer.data(), buffer.data() + buffer.size(), 123.45,
                                         std::chars_format::general, 15);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer.data() + buffer.size());
}

// The texts the program reads: its own 15-digit texts, the shortest texts
// of random doubles, long and odd forms, and values beyond the doubles.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {"0",
                                    "0.0",
                                    "5.",
                                    ".5",
                                    "1e3",
                                    "1E+3",
                                    "1.5e-2",
                                    "0.1",
                                    "86.5",
                                    "100.25",
                                    "1.7976931348623157e308",
                                    "1.7976931348623159e308",
                                    "4.94065645841247E-324",
                                    "2.4703282292062328e-324",
                                    "2.4703282292062327e-324",
                                    "2.2250738585072011e-308",
                                    "9007199254740993",
                                    "123456789012345678901234567890",
                                    "0.000000000000000000000000000001",
                                    "7.2057594037927933e16",
                                    "00000000000000000000000000000012.5"};
  std::mt19937_64 random(7);
  for (int i = 0; i < 100'000; ++i) {
    const double value = std::fabs(FromBits(random()));
    if (!std::isfinite(value)) {
      continue;
    }
    std::array<char, 64> buffer{};
    for (const int precision : {15, 17, 3}) {
      const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::general, precision)
                           .ptr;
      texts.emplace_back(buffer.data(), end);
    }
    const auto shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    texts.emplace_back(buffer.data(), shortest);
  }
  return texts;
}

bool IsFiniteNonZero(double value) {
  return std::isfinite(value) && value != 0;
}

TEST(FastFloatFromChars, ReadsWhatTheLibraryReads) {
  std::size_t differences = 0;
  for (const std::string& text : Texts()) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    double library = -1;
    const auto by_library = std::from_chars(first, last, library, std::chars_format::general);
    double fast = -1;
    const auto by_fast = FastFloatFromChars(first, last, fast);
    EXPECT_EQ(by_fast.ptr, by_library.ptr) << text;
    // Where the library finds the value in range, both give the same double;
    // beyond the doubles the library says so, and the fallback gives the
    // infinity or the zero that the callers read the same way.
    if (by_library.ec == std::errc()) {
      if (library != fast && ++differences <= 5) {
        ADD_FAILURE() << text << ": " << library << " from the library, " << fast
                      << " from fast_float";
      }
      EXPECT_EQ(by_fast.ec, std::errc()) << text;
    } else {
      EXPECT_EQ(by_library.ec, std::errc::result_out_of_range) << text;
      EXPECT_FALSE(IsFiniteNonZero(fast)) << text << " gives " << fast;
    }
  }
  EXPECT_EQ(differences, 0u);
}

// The values beyond the doubles, read through both: a text too large is
// never a number, one too small reads as 0 (or the nearest subnormal).
struct RangeCase {
  const char* text;
  bool too_large;
};

class OutOfRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(OutOfRange, ReadsAsInfinityOrZero) {
  const RangeCase& c = GetParam();
  const std::string text = c.text;
  double fast = -1;
  const auto result = FastFloatFromChars(text.data(), text.data() + text.size(), fast);
  EXPECT_EQ(result.ptr, text.data() + text.size());
  if (c.too_large) {
    EXPECT_EQ(fast, std::numeric_limits<double>::infinity());
  } else {
    EXPECT_EQ(fast, 0.0);
  }
  // The rule every reading goes through refuses the too large one and takes
  // the too small one as 0, whichever conversion is in use.
  EXPECT_EQ(StrictNumber(text).has_value(), !c.too_large);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfRange,
                         ::testing::Values(RangeCase{"1e400", true}, RangeCase{"1e309", true},
                                           RangeCase{"1.8e308", true},
                                           RangeCase{"99999999999999999999e300", true},
                                           RangeCase{"1e-400", false},
                                           RangeCase{"2.4703282292062327e-324", false},
                                           RangeCase{"0.0000001e-320", false}));

}  // namespace
}  // namespace tesselin
