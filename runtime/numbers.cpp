#include "runtime/numbers.h"

#include <fast_float/fast_float.h>

#include "runtime/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Whether the standard library converts doubles to and from text itself
// (libstdc++ does; the libc++ of Debian's emscripten does not).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define TESSELIN_LIBRARY_DOUBLE_CHARCONV 1
#else
#define TESSELIN_LIBRARY_DOUBLE_CHARCONV 0
#endif

#if !TESSELIN_LIBRARY_DOUBLE_CHARCONV
#include <double-conversion/fast-dtoa.h>
#endif

namespace tesselin {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the numeric text (without blanks) that starts at `text[0]`, or 0
// when no numeric text starts there. An incomplete exponent is left out:
// "12e" and "12e+" end after "12".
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
  const auto result = DoubleFromChars(digits.data(), digits.data() + digits.size(), value);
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

namespace {

// Whether `code_point` is a blank of any Unicode kind (White_Space).
bool IsUnicodeBlank(char32_t code_point) {
  return (code_point >= 0x09 && code_point <= 0x0D) || code_point == 0x20 || code_point == 0x85 ||
         code_point == 0xA0 || code_point == 0x1680 ||
         (code_point >= 0x2000 && code_point <= 0x200A) || code_point == 0x2028 ||
         code_point == 0x2029 || code_point == 0x202F || code_point == 0x205F ||
         code_point == 0x3000;
}

// The ASCII character a full-width character of a number shows, or 0.
char AsciiOfFullWidth(char32_t code_point) {
  if (code_point >= 0xFF10 && code_point <= 0xFF19) {
    return static_cast<char>('0' + (code_point - 0xFF10));
  }
  switch (code_point) {
    case 0xFF0E:
      return '.';
    case 0xFF0B:
      return '+';
    case 0xFF0D:
      return '-';
    default:
      return 0;
  }
}

}  // namespace

std::string CountToText(double value) {
  if (!std::isfinite(value) || value != std::floor(value)) {
    return DoubleToText(value);
  }
  if (value == 0) {
    return "0";  // negative zero too
  }
  // The largest double has 309 digits.
  std::array<char, 320> digits{};
  const std::to_chars_result written = DoubleToChars(digits.data(), digits.data() + digits.size(),
                                                     value, std::chars_format::fixed, 0);
  return std::string(digits.data(), written.ptr);
}

std::string TypedNumberText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The length `out` had after its last character that is not a blank.
  std::size_t kept = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      out.push_back(text[at]);
      kept = out.size();
      ++at;
      continue;
    }
    const char32_t code_point = Utf8CodePoint(text, at, length);
    if (IsUnicodeBlank(code_point)) {
      if (!out.empty()) {
        out.append(text.substr(at, length));
      }
    } else if (const char ascii = AsciiOfFullWidth(code_point); ascii != 0) {
      out.push_back(ascii);
      kept = out.size();
    } else {
      out.append(text.substr(at, length));
      kept = out.size();
    }
    at += length;
  }
  out.resize(kept);
  return out;
}

std::optional<double> TypedStrictNumber(std::string_view text) {
  return StrictNumber(TypedNumberText(text));
}

double TypedLeadingNumber(std::string_view text) {
  return LeadingNumber(TypedNumberText(text));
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

std::string GroupedWholeText(std::int64_t value) {
  const std::string digits = WholeToText(value);
  const std::size_t first = digits.starts_with('-') ? 1 : 0;
  std::string out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); ++i) {
    if (i > first && (digits.size() - i) % 3 == 0) {
      out += ',';
    }
    out += digits[i];
  }
  return out;
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = std::uint64_t{1} << 10;
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  const auto whole = [](std::uint64_t value) { return std::to_string(value); };
  if (bytes != 0 && bytes % kMiB == 0) {
    return whole(bytes / kMiB) + " MiB";
  }
  if (bytes != 0 && bytes % kKiB == 0) {
    return whole(bytes / kKiB) + " KiB";
  }
  return whole(bytes) + " B";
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
  // 15 significant digits, trailing zeros dropped, exponent form outside
  // 1e-4 to 1e15: what the general form of 15 digits gives, with the
  // exponent letter in upper case.
  std::array<char, 32> buffer{};
  const auto result = DoubleToChars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 15);
  std::string out(buffer.data(), result.ptr);
  std::replace(out.begin(), out.end(), 'e', 'E');
  return out;
}

double RoundHalfEven(double value) {
  // The default rounding of IEEE 754 (to nearest, ties to even), which the
  // program never changes: exact for every double, infinities and NaN kept.
  // A value in [-0.5, 0) gives 0, not -0, so that no "-0" is ever written.
  const double nearest = std::nearbyint(value);
  return nearest == 0 && value != 0 ? 0.0 : nearest;
}

namespace {

// A whole number of any size, in base 10^9, least significant limb first.
class Decimal {
 public:
  explicit Decimal(std::uint64_t value) {
    while (value > 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    }
  }

  // Multiplies by `factor`, which is below 2^32.
  void Multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry > 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  // Multiplies by base^count, in steps of base^step that stay below 2^32.
  void MultiplyByPower(std::uint64_t base, int step, int count) {
    std::uint64_t chunk = 1;
    for (int i = 0; i < step; ++i) {
      chunk *= base;
    }
    for (; count >= step; count -= step) {
      Multiply(chunk);
    }
    std::uint64_t rest = 1;
    for (int i = 0; i < count; ++i) {
      rest *= base;
    }
    Multiply(rest);
  }

  // Its decimal digits, without leading zeros ("" for 0).
  [[nodiscard]] std::string Digits() const {
    std::string out;
    for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
      std::array<char, 10> piece{};
      const auto end = std::to_chars(piece.data(), piece.data() + piece.size(), *it).ptr;
      const auto length = static_cast<std::size_t>(end - piece.data());
      if (!out.empty()) {
        out.append(9 - length, '0');
      }
      out.append(piece.data(), length);
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;
  std::vector<std::uint32_t> limbs_;
};

// The exact value of a finite, non-zero magnitude as digits d1 d2 d3 ...
// (no leading or trailing zeros) and the power of ten of d1:
// d1.d2d3... x 10^exponent.
struct ExactDigits {
  std::string digits;
  int exponent = 0;
};

ExactDigits ExactDecimalOf(double magnitude) {
  int binary_exponent = 0;
  // magnitude = fraction x 2^binary_exponent with fraction in [0.5, 1):
  // scaled by 2^53 it is a whole number.
  const double fraction = std::frexp(magnitude, &binary_exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  binary_exponent -= 53;
  while (mantissa % 2 == 0 && binary_exponent < 0) {
    mantissa /= 2;
    ++binary_exponent;
  }
  Decimal whole(mantissa);
  ExactDigits exact;
  if (binary_exponent >= 0) {
    whole.MultiplyByPower(2, 31, binary_exponent);
    exact.digits = whole.Digits();
    exact.exponent = static_cast<int>(exact.digits.size()) - 1;
  } else {
    // mantissa / 2^k = mantissa x 5^k / 10^k.
    whole.MultiplyByPower(5, 13, -binary_exponent);
    exact.digits = whole.Digits();
    exact.exponent = static_cast<int>(exact.digits.size()) - 1 + binary_exponent;
  }
  while (exact.digits.size() > 1 && exact.digits.back() == '0') {
    exact.digits.pop_back();
  }
  return exact;
}

// `exact` rounded to `count` significant digits, half to even, without
// trailing zeros. A count of 0 rounds at the place just above the first
// digit (to 0 or to one unit of that place); a negative count gives 0.
ExactDigits RoundDigits(const ExactDigits& exact, int count) {
  const auto size = static_cast<int>(exact.digits.size());
  if (count >= size) {
    return exact;
  }
  ExactDigits out;
  if (count < 0) {
    return out;
  }
  const char next = exact.digits[static_cast<std::size_t>(count)];
  const bool more = count + 1 < size;  // digits after `next`, none of them a trailing zero
  const bool odd = count > 0 && (exact.digits[static_cast<std::size_t>(count - 1)] - '0') % 2 == 1;
  const bool up = next > '5' || (next == '5' && (more || odd));
  out.digits = exact.digits.substr(0, static_cast<std::size_t>(count));
  out.exponent = exact.exponent;
  if (up) {
    int i = count - 1;
    while (i >= 0 && out.digits[static_cast<std::size_t>(i)] == '9') {
      out.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++out.digits[static_cast<std::size_t>(i)];
    } else {
      out.digits.insert(out.digits.begin(), '1');
      ++out.exponent;
    }
  }
  while (!out.digits.empty() && out.digits.back() == '0') {
    out.digits.pop_back();
  }
  if (out.digits.empty()) {
    out.exponent = 0;
  }
  return out;
}

// The digit of `rounded` at the power of ten `place`, '0' outside its digits.
char DigitAt(const ExactDigits& rounded, int place) {
  const int index = rounded.exponent - place;
  if (rounded.digits.empty() || index < 0 || index >= static_cast<int>(rounded.digits.size())) {
    return '0';
  }
  return rounded.digits[static_cast<std::size_t>(index)];
}

void AppendScientific(std::string& out, const ExactDigits& rounded, int decimals, bool trim) {
  std::string mantissa(1, rounded.digits.empty() ? '0' : rounded.digits[0]);
  std::string tail;
  for (int i = 1; i <= decimals; ++i) {
    tail.push_back(DigitAt(rounded, rounded.exponent - i));
  }
  if (trim) {
    while (!tail.empty() && tail.back() == '0') {
      tail.pop_back();
    }
  }
  out += mantissa;
  if (!tail.empty()) {
    out.push_back('.');
    out += tail;
  }
  const int exponent = rounded.digits.empty() ? 0 : rounded.exponent;
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) {
    out.push_back('0');
  }
  out += std::to_string(magnitude);
}

void AppendFixed(std::string& out, const ExactDigits& rounded, int decimals, bool trim) {
  const int top = rounded.digits.empty() ? 0 : std::max(rounded.exponent, 0);
  for (int place = top; place >= 0; --place) {
    out.push_back(DigitAt(rounded, place));
  }
  std::string tail;
  for (int place = -1; place >= -decimals; --place) {
    tail.push_back(DigitAt(rounded, place));
  }
  if (trim) {
    while (!tail.empty() && tail.back() == '0') {
      tail.pop_back();
    }
  }
  if (!tail.empty()) {
    out.push_back('.');
    out += tail;
  }
}

}  // namespace

std::to_chars_result ExactDoubleToChars(char* first, char* last, double value,
                                        std::chars_format format, int precision) {
  if (format != std::chars_format::scientific && format != std::chars_format::fixed &&
      format != std::chars_format::general) {
    return {last, std::errc::invalid_argument};
  }
  if (precision < 0) {
    precision = 6;
  }
  std::string out;
  if (std::signbit(value)) {
    out.push_back('-');
  }
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += "inf";
  } else {
    const ExactDigits exact = value == 0 ? ExactDigits{} : ExactDecimalOf(std::fabs(value));
    if (format == std::chars_format::scientific) {
      AppendScientific(out, RoundDigits(exact, precision + 1), precision, false);
    } else if (format == std::chars_format::fixed) {
      AppendFixed(out, RoundDigits(exact, exact.exponent + 1 + precision), precision, false);
    } else {
      // As printf's %g: scientific when the exponent after rounding to
      // `precision` digits is below -4 or not below the precision; trailing
      // zeros dropped in either form.
      const int digits = precision == 0 ? 1 : precision;
      const ExactDigits rounded = RoundDigits(exact, digits);
      const int exponent = rounded.digits.empty() ? 0 : rounded.exponent;
      if (exponent < -4 || exponent >= digits) {
        AppendScientific(out, rounded, digits - 1, true);
      } else {
        AppendFixed(out, rounded, digits - 1 - exponent, true);
      }
    }
  }
  if (out.size() > static_cast<std::size_t>(last - first)) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

std::to_chars_result DoubleToChars(char* first, char* last, double value, std::chars_format format,
                                   int precision) {
#if TESSELIN_LIBRARY_DOUBLE_CHARCONV
  return std::to_chars(first, last, value, format, precision);
#else
  return ExactDoubleToChars(first, last, value, format, precision);
#endif
}

#if !TESSELIN_LIBRARY_DOUBLE_CHARCONV
namespace {

// Whether the digits `figures` times 10 to the power `point` - their count
// read back as `size`.
bool ReadsBack(const std::string& figures, int point, double size) {
  const std::string text = "0." + figures + "e" + std::to_string(point);
  double back = 0;
  return DoubleFromChars(text.data(), text.data() + text.size(), back).ec == std::errc() &&
         back == size;
}

// The shortest digits of `size` (positive, finite) worked out from its exact
// decimal expansion, for the few values whose digits double-conversion's
// fast way cannot settle: for each count of digits from one up, the two
// texts of that count on either side of the value (the expansion cut, and
// cut and raised by one in the last digit), the nearer first (of two equally
// near, the one whose last digit is even), the first that reads back. The
// digits go into `digits` (17 at the most), their count into `length`; the
// value is 0.d1d2... times 10 to the power `point`.
void ExactShortestDigits(double size, char* digits, int& length, int& point) {
  // The exact expansion, without trailing zeros.
  const ExactDigits expansion = ExactDecimalOf(size);
  const std::string& exact = expansion.digits;
  const int exponent = expansion.exponent;
  for (std::size_t count = 1; count <= 17; ++count) {
    const std::string down =
        exact.substr(0, count) + std::string(count > exact.size() ? count - exact.size() : 0, '0');
    std::string up = down;
    int up_point = exponent + 1;
    if (exact.size() > count) {
      std::size_t at = count;
      while (at > 0 && up[at - 1] == '9') {
        up[--at] = '0';
      }
      if (at == 0) {
        up.insert(up.begin(), '1');
        up.pop_back();
        ++up_point;
      } else {
        ++up[at - 1];
      }
    }
    const std::string dropped = exact.size() > count ? exact.substr(count) : "";
    const bool up_nearer =
        dropped == "5" ? (down.back() - '0') % 2 == 1 : std::string_view(dropped) > "5";
    const std::string* order[2] = {up_nearer ? &up : &down, up_nearer ? &down : &up};
    for (const std::string* figures : order) {
      const int at_point = figures == &up ? up_point : exponent + 1;
      if (ReadsBack(*figures, at_point, size)) {
        std::string kept = *figures;
        while (kept.size() > 1 && kept.back() == '0') {
          kept.pop_back();
        }
        std::memcpy(digits, kept.data(), kept.size());
        length = static_cast<int>(kept.size());
        point = at_point;
        return;
      }
    }
  }
}

}  // namespace
#endif

std::to_chars_result ShortestDoubleToChars(char* first, char* last, double value) {
#if TESSELIN_LIBRARY_DOUBLE_CHARCONV
  return std::to_chars(first, last, value, std::chars_format::scientific);
#else
  // The shortest digits as double-conversion finds them (as JavaScript's
  // Number#toString does; where two of that length are equally near, the one
  // whose last digit is even, as std::to_chars takes), in std::to_chars's
  // layout.
  std::string out;
  if (std::signbit(value)) {
    out += '-';
  }
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += "inf";
  } else {
    // 17 digits at the most, and the end mark the library writes.
    char digits[18] = {'0'};
    int length = 1;
    int point = 1;
    if (value != 0) {
      const double_conversion::Vector<char> buffer(digits, static_cast<int>(sizeof digits));
      if (!double_conversion::FastDtoa(std::fabs(value), double_conversion::FAST_DTOA_SHORTEST, 0,
                                       buffer, &length, &point)) {
        ExactShortestDigits(std::fabs(value), digits, length, point);
      }
    }
    // The value is 0.d1d2... times 10 to the power `point`.
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(length - 1));
    }
    const int exponent = point - 1;
    out += exponent < 0 ? "e-" : "e+";
    if (exponent > -10 && exponent < 10) {
      out += '0';
    }
    out += std::to_string(exponent < 0 ? -exponent : exponent);
  }
  if (out.size() > static_cast<std::size_t>(last - first)) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
#endif
}

std::from_chars_result FastFloatFromChars(const char* first, const char* last, double& value) {
  const fast_float::from_chars_result result = fast_float::from_chars(first, last, value);
  return {result.ptr, result.ec};
}

std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
#if TESSELIN_LIBRARY_DOUBLE_CHARCONV
  return std::from_chars(first, last, value, std::chars_format::general);
#else
  return FastFloatFromChars(first, last, value);
#endif
}

}  // namespace tesselin
