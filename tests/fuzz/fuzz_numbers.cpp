// The number rules over any text, and double to text over any double.
//
// - A text is numeric text exactly when the strict conversion takes it, and
//   then its leading number is the same value.
// - The leading number is never NaN.
// - For a finite x, the strict conversion reads DoubleToText(x) back as x
//   rounded to 15 significant digits (or refuses it, when that rounding is
//   too large for a double, as for the largest doubles), and writing that
//   value again gives the same text. For infinities and NaN it is not numeric
//   text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/numbers.h"
#include "tests/fuzz/fuzz_support.h"

namespace tesselin::fuzz {
namespace {

bool Same(double a, double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

// x rounded to 15 significant digits, by the C library (the process stays in
// the "C" locale, so the decimal point is '.').
double RoundedTo15Digits(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", x);
  return std::strtod(buffer, nullptr);
}

void CheckText(std::string_view text) {
  const std::optional<double> strict = StrictNumber(text);
  const double leading = LeadingNumber(text);
  Check(!std::isnan(leading), "the leading number is never NaN");
  if (strict) {
    Check(std::isfinite(*strict), "a strict number is finite");
    Check(Same(leading, *strict), "the leading number of a numeric text is its strict number");
  }
}

void CheckDouble(double x) {
  const std::string text = DoubleToText(x);
  if (!std::isfinite(x)) {
    Check(!StrictNumber(text), "an infinity or NaN never reads back");
    return;
  }
  Check(text.find_first_of(", ") == std::string::npos, "no separators or blanks");
  const double expected = RoundedTo15Digits(x);
  const std::optional<double> back = StrictNumber(text);
  if (std::isinf(expected)) {
    Check(!back, "a value that rounds beyond the largest double does not read back");
    return;
  }
  Check(back.has_value(), "the text of a finite value reads back");
  Check(*back == expected, "reading back gives the value rounded to 15 digits");
  Check(DoubleToText(*back) == text, "writing the read value again gives the same text");
  CheckText(text);
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckText(text);
  Bytes bytes(data, size);
  while (bytes.Left() >= sizeof(double)) {
    CheckDouble(bytes.Take<double>());
  }
  // The text's own number, written and read again.
  if (const std::optional<double> strict = tesselin::StrictNumber(text)) {
    CheckDouble(*strict);
  }
  return 0;
}
