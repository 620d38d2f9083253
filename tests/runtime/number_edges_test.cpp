// Double to text and back at the edges of the doubles, as the fuzzing of the
// number rules found them: the text of a finite value reads back as the value
// rounded to 15 significant digits, and writing that again gives the same
// text, except where that rounding is beyond the largest double: then the
// text is not a number at all, never a wrong one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "runtime/numbers.h"

namespace tesselin {
namespace {

struct EdgeCase {
  const char* name;
  double value;
  const char* text;
  std::optional<double> reads_back;  // nullopt: the text is not a number
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
  *out << c.name;
}

class DoubleTextEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(DoubleTextEdges, WritesAndReadsBack) {
  const EdgeCase& c = GetParam();
  const std::string text = DoubleToText(c.value);
  EXPECT_EQ(text, c.text);
  const std::optional<double> back = StrictNumber(text);
  ASSERT_EQ(back.has_value(), c.reads_back.has_value()) << text;
  if (back) {
    EXPECT_EQ(*back, *c.reads_back);
    EXPECT_EQ(DoubleToText(*back), text);
    EXPECT_EQ(LeadingNumber(text), *back);
  } else {
    // Too large to read: the leading-number rule gives the infinity of its
    // sign, which every caller refuses.
    EXPECT_EQ(LeadingNumber(text), std::copysign(std::numeric_limits<double>::infinity(), c.value));
  }
}

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTrueMin = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleTextEdges,
    ::testing::Values(EdgeCase{"largest", kMax, "1.79769313486232E+308", std::nullopt},
                      EdgeCase{"largest_negative", -kMax, "-1.79769313486232E+308", std::nullopt},
                      EdgeCase{"largest_that_reads_back", 1.79769313486231e308,
                               "1.79769313486231E+308", 1.79769313486231e308},
                      EdgeCase{"smallest_subnormal", kTrueMin, "4.94065645841247E-324", kTrueMin},
                      EdgeCase{"smallest_normal", std::numeric_limits<double>::min(),
                               "2.2250738585072E-308", 2.2250738585072e-308},
                      EdgeCase{"below_1e15", 999999999999999.4, "999999999999999",
                               999999999999999.0},
                      EdgeCase{"rounds_up_to_1e15", 999999999999999.5, "1E+15", 1e15},
                      EdgeCase{"one_ten_thousandth", 0.0001, "0.0001", 0.0001},
                      EdgeCase{"below_one_ten_thousandth", 9.99999999999999e-05,
                               "9.99999999999999E-05", 9.99999999999999e-05},
                      EdgeCase{"seventeen_digits", 0.1 + 0.2, "0.3", 0.3}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace tesselin
