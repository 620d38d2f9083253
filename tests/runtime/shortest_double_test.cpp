// The shortest text of a double (ShortestDoubleToChars), natively through
// the standard library and in the WebAssembly build through
// double-conversion: the layout std::to_chars gives, and on values of every
// kind the fewest digits that read back, the nearest of them, checked
// against the value's exact decimal expansion (ExactDoubleToChars).
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "runtime/numbers.h"

namespace tesselin {
namespace {

std::string Shortest(double value) {
  std::array<char, 32> buffer{};
  const auto result = ShortestDoubleToChars(buffer.data(), buffer.data() + buffer.size(), value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer.data(), result.ptr);
}

struct ShortestCase {
  const char* name;
  double value;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const ShortestCase& c) {
  return out << c.name;
}

class ShortestTextTest : public ::testing::TestWithParam<ShortestCase> {};

TEST_P(ShortestTextTest, WritesTheFewestDigitsInExponentForm) {
  EXPECT_EQ(Shortest(GetParam().value), GetParam().text);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Values, ShortestTextTest,
    ::testing::Values(
        ShortestCase{"zero", 0.0, "0e+00"}, ShortestCase{"negative_zero", -0.0, "-0e+00"},
        ShortestCase{"one", 1.0, "1e+00"}, ShortestCase{"tenth", 0.1, "1e-01"},
        ShortestCase{"third", 1.0 / 3.0, "3.333333333333333e-01"},
        ShortestCase{"sum_of_tenths", 0.1 + 0.2, "3.0000000000000004e-01"},
        ShortestCase{"band_width", 294.66666666666663, "2.9466666666666663e+02"},
        ShortestCase{"negative_score", -72.5, "-7.25e+01"},
        ShortestCase{"percentage", 81.0 / 1013.0 * 100.0, "7.996051332675222e+00"},
        ShortestCase{"hundred", 100.0, "1e+02"},
        ShortestCase{"halfway_to_even_above", 1350652415366496.75, "1.3506524153664968e+15"},
        ShortestCase{"halfway_to_even_below", 1350652415366496.25, "1.3506524153664962e+15"},
        ShortestCase{"two_to_the_53", 9007199254740992.0, "9.007199254740992e+15"},
        ShortestCase{"below_1e21", 999999999999999868928.0, "9.999999999999999e+20"},
        ShortestCase{"e21", 1e21, "1e+21"}, ShortestCase{"e23", 1e23, "1e+23"},
        ShortestCase{"twenty_digits", 123456789012345680000.0, "1.2345678901234568e+20"},
        ShortestCase{"tiny", 1e-7, "1e-07"},
        ShortestCase{"largest", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        ShortestCase{"smallest_normal", std::numeric_limits<double>::min(),
                     "2.2250738585072014e-308"},
        ShortestCase{"largest_subnormal", 2.225073858507201e-308, "2.225073858507201e-308"},
        ShortestCase{"smallest_subnormal", kSmallest, "5e-324"},
        ShortestCase{"three_smallest", 3 * kSmallest, "1.5e-323"},
        ShortestCase{"negative_smallest", -kSmallest, "-5e-324"},
        ShortestCase{"infinity", kInfinity, "inf"},
        ShortestCase{"negative_infinity", -kInfinity, "-inf"},
        ShortestCase{"nan", std::numeric_limits<double>::quiet_NaN(), "nan"}),
    [](const ::testing::TestParamInfo<ShortestCase>& row) { return std::string(row.param.name); });

TEST(ShortestTextTest, RefusesABufferTooSmall) {
  std::array<char, 8> buffer{};
  const auto result =
      ShortestDoubleToChars(buffer.data(), buffer.data() + buffer.size(), 0.1 + 0.2);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer.data() + buffer.size());
}

// A positive number's significant digits, without trailing zeros, and the
// power of ten of the first.
struct Digits {
  std::string digits;
  int exponent = 0;
  bool operator==(const Digits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Digits& d) {
  return out << d.digits << " e" << d.exponent;
}

// "d.ddde±xx" as its digits.
Digits Parse(const std::string& text) {
  Digits out;
  const std::size_t e = text.find('e');
  for (std::size_t at = 0; at < e; ++at) {
    if (text[at] != '.') {
      out.digits += text[at];
    }
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') {
    out.digits.pop_back();
  }
  out.exponent = std::stoi(text.substr(e + 1));
  return out;
}

// The exact decimal expansion of a positive finite double (767 significant
// digits at the most).
Digits Exact(double value) {
  std::array<char, 1024> buffer{};
  const auto result = ExactDoubleToChars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific, 800);
  EXPECT_EQ(result.ec, std::errc());
  return Parse(std::string(buffer.data(), result.ptr));
}

// `exact` cut to its first `count` digits, rounded toward zero or (`up`)
// away from it.
Digits Cut(const Digits& exact, std::size_t count, bool up) {
  Digits out{exact.digits.substr(0, count), exact.exponent};
  out.digits.resize(count, '0');
  if (up && exact.digits.size() > count) {
    std::size_t at = count;
    while (at > 0 && out.digits[at - 1] == '9') {
      out.digits[--at] = '0';
    }
    if (at == 0) {
      out.digits.insert(out.digits.begin(), '1');
      ++out.exponent;
    } else {
      ++out.digits[at - 1];
    }
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') {
    out.digits.pop_back();
  }
  return out;
}

bool ReadsBackAs(const Digits& digits, double value) {
  std::string text = digits.digits.substr(0, 1) + "." + digits.digits.substr(1) + "e" +
                     std::to_string(digits.exponent);
  double back = 0;
  const auto result = DoubleFromChars(text.data(), text.data() + text.size(), back);
  return result.ec == std::errc() && back == value;
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Positive finite values of every kind: random bit patterns (every binade,
// subnormals), powers of two (where the doubles below lie closer than the
// ones above) and their neighbours, values halfway between two texts of 17
// digits (whole numbers and quarters near 2^50), and the coordinates a
// picture holds.
std::vector<double> Values() {
  std::vector<double> values;
  std::mt19937_64 random(20270104);
  while (values.size() < 20'000) {
    const double value = std::fabs(FromBits(random()));
    if (std::isfinite(value) && value != 0) {
      values.push_back(value);
    }
  }
  for (int exponent = -1074; exponent <= 1023; exponent += 7) {
    const double power = std::ldexp(1.0, exponent);
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0));
    values.push_back(std::nextafter(power, kInfinity));
  }
  std::uniform_int_distribution<std::int64_t> quarters(std::int64_t{1} << 52,
                                                       std::int64_t{1} << 53);
  for (int i = 0; i < 2'000; ++i) {
    values.push_back(std::ldexp(static_cast<double>(quarters(random)), -2));
  }
  std::uniform_int_distribution<int> hundredths(0, 100'000);
  for (int i = 0; i < 5'000; ++i) {
    const double score = hundredths(random) / 100.0;
    values.push_back(40.0 + score / 100.0 * 420.0);  // a point across a panel
    values.push_back(score / 1013.0);                // a share
  }
  return values;
}

TEST(ShortestTextTest, FewestDigitsThatReadBackTheNearestOfThem) {
  std::size_t failures = 0;
  for (const double value : Values()) {
    const std::string text = Shortest(value);
    const Digits shortest = Parse(text);
    const Digits exact = Exact(value);
    const std::size_t count = shortest.digits.size();
    const bool reads_back = ReadsBackAs(shortest, value);
    // No text of one digit fewer reads back: neither neighbour of the value
    // at that length does.
    const bool fewer = count > 1 && (ReadsBackAs(Cut(exact, count - 1, false), value) ||
                                     ReadsBackAs(Cut(exact, count - 1, true), value));
    // Of the two neighbours at this length, the nearer when both read back;
    // where the value lies halfway, the one whose last digit is even.
    const Digits down = Cut(exact, count, false);
    const Digits up = Cut(exact, count, true);
    const std::string dropped = exact.digits.size() > count ? exact.digits.substr(count) : "";
    const bool down_even = (exact.digits[count - 1] - '0') % 2 == 0;
    const Digits nearer = dropped == "5" ? (down_even ? down : up) : dropped > "5" ? up : down;
    const bool chosen =
        ReadsBackAs(nearer, value) ? shortest == nearer : shortest == (nearer == up ? down : up);
    // A negative value is written with its sign in front.
    const bool negative = Shortest(-value) == "-" + text;
    if (!(reads_back && !fewer && chosen && negative) && ++failures <= 5) {
      ADD_FAILURE() << text << " for " << exact << ": reads back " << reads_back
                    << ", fewer digits read back " << fewer << ", the nearer chosen " << chosen
                    << ", its negative " << Shortest(-value);
    }
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace tesselin
