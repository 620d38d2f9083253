#include "runtime/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace tesselin {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the numeric text (without blanks) that starts at `text[0]`, or 0
// when no numeric text starts there. An incomplete
// exponent is left out: "12e" and "12e+" end after "12".
std::size_t ScanNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  std::size_t mantissa_digits = 0;
  while (i < n && IsDigit(text[i])) {
    ++i;
    ++mantissa_digits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      ++i;
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) {
    return 0;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    std::size_t exponent_digits = 0;
    while (j < n && IsDigit(text[j])) {
      ++j;
      ++exponent_digits;
    }
    if (exponent_digits > 0) {
      i = j;
    }
  }
  return i;
}

// Whether a numeric text whose double conversion was out of range is too large
// (rather than too small): the decimal position of its first significant digit
// plus its exponent is above 0.
bool IsTooLarge(std::string_view number) {
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
    ++i;
  }
  std::int64_t magnitude = 0;  // digits before the point, less leading zeros
  bool seen_significant = false;
  while (i < number.size() && IsDigit(number[i])) {
    if (number[i] != '0') {
      seen_significant = true;
    }
    if (seen_significant) {
      ++magnitude;
    }
    ++i;
  }
  if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && IsDigit(number[i])) {
      if (seen_significant) {
        break;
      }
      if (number[i] != '0') {
        seen_significant = true;
        break;
      }
      --magnitude;
      ++i;
    }
    while (i < number.size() && IsDigit(number[i])) {
      ++i;
    }
  }
  std::int64_t exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
      negative = number[i] == '-';
      ++i;
    }
    while (i < number.size() && IsDigit(number[i])) {
      if (exponent < 1'000'000'000) {
        exponent = exponent * 10 + (number[i] - '0');
      }
      ++i;
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  return magnitude + exponent > 0;
}

// Converts a complete numeric text without blanks. `too_large` is set when the
// value does not fit in a double; the result is then the infinity of its sign.
double ConvertNumber(std::string_view number, bool& too_large) {
  too_large = false;
  const bool negative = !number.empty() && number.front() == '-';
  std::string_view digits = number;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    if (IsTooLarge(digits)) {
      too_large = true;
      value = std::numeric_limits<double>::infinity();
    } else {
      value = 0;
    }
  } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    // Cannot happen for text that ScanNumber accepted; treat it as no number.
    value = 0;
  }
  if (std::isinf(value) && !too_large) {
    too_large = true;
  }
  return negative ? -value : value;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsNumericText(std::string_view text) {
  return StrictNumber(text).has_value();
}

std::optional<double> StrictNumber(std::string_view text) {
  const std::string_view core = TrimBlanks(text);
  if (core.empty() || ScanNumber(core) != core.size()) {
    return std::nullopt;
  }
  bool too_large = false;
  const double value = ConvertNumber(core, too_large);
  if (too_large) {
    return std::nullopt;
  }
  return value;
}

double LeadingNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  const std::size_t end = ScanNumber(text);
  if (end == 0) {
    return 0;
  }
  bool too_large = false;
  return ConvertNumber(text.substr(0, end), too_large);
}

std::string WholeToText(std::int64_t value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string DoubleToText(double value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-Infinity" : "Infinity";
  }
  if (value == 0) {
    return "0";
  }
  // d.dddddddddddddde±XX: exactly 15 significant digits, correctly rounded.
  std::array<char, 40> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, 14);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  std::size_t i = 0;
  std::string out;
  if (text[i] == '-') {
    out.push_back('-');
    ++i;
  }
  std::string digits;
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') {
      digits.push_back(text[i]);
    }
  }
  int exponent = 0;
  std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
  }
  const int digit_count = static_cast<int>(digits.size());
  if (exponent >= 15 || exponent < -4) {
    out.push_back(digits[0]);
    if (digit_count > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
      out.push_back('0');
    }
    out += WholeToText(magnitude);
    return out;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const int integer_digits = exponent + 1;
  if (digit_count <= integer_digits) {
    out += digits;
    out.append(static_cast<std::size_t>(integer_digits - digit_count), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(integer_digits));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(integer_digits));
  }
  return out;
}

std::string SignedNumberText(double value) {
  std::string text = DoubleToText(value);
  if (text.front() != '-') {
    text.insert(text.begin(), ' ');
  }
  return text;
}

double RoundHalfEven(double value) {
  // The default rounding of IEEE 754 (to nearest, ties to even), which the
  // program never changes: exact for every double, infinities and NaN kept.
  // A value in [-0.5, 0) gives 0, not -0, so that no "-0" is ever written.
  const double nearest = std::nearbyint(value);
  return nearest == 0 && value != 0 ? 0.0 : nearest;
}

}  // namespace tesselin
