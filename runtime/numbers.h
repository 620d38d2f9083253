#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin {

// Text-to-number and number-to-text rules shared by every part of the program.
// All of them are exact and independent of the process locale: the decimal
// point is always '.', and no digit-group separator is ever read or written.
//
// Numeric text, as the strict rule and the file fields take it:
//   [blanks] [sign] digits [ '.' [digits] ] [exponent] [blanks]
//   [blanks] [sign] '.' digits [exponent] [blanks]
// where blanks are spaces and tabs, sign is '+' or '-', and exponent is 'e' or
// 'E', an optional sign and at least one digit. "nan", "inf", hexadecimal
// forms and separators such as "1,000" are not numbers. A value too large for
// a double is not a number; one too small for a double reads as the nearest
// double (possibly 0).

// The strict conversion: the number that a numeric text denotes, correctly
// rounded to the nearest double. Returns nullopt for any other text, the
// empty text and a text of blanks included, and for a number too large for a
// double.
[[nodiscard]] std::optional<double> StrictNumber(std::string_view text);

// The leading-number rule: leading blanks are skipped, then the longest
// prefix that is a numeric text (without trailing blanks) is read and the rest
// is ignored. An exponent is taken only when it is complete ("12e" reads 12).
// Returns 0 for a text with no leading number, the empty text included. A
// leading number too large for a double gives +infinity or -infinity (its
// sign kept), so that callers can refuse it instead of seeing a wrong value.
[[nodiscard]] double LeadingNumber(std::string_view text);

// A number as a person types it, read as the characters it shows: the
// full-width digits ０ to ９ (U+FF10 to U+FF19) become 0 to 9, the full-width
// "．", "＋" and "－" (U+FF0E, U+FF0B, U+FF0D) become ".", "+" and "-", and
// blanks of every Unicode kind (White_Space: the ASCII blanks and line ends,
// U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F
// and the ideographic space U+3000) are removed before the first other
// character and after the last one. Every other byte is kept as it is, blanks
// between other characters and bytes that are not UTF-8 included, so that a
// text that is not a number stays one ("８ ０", "abc").
[[nodiscard]] std::string TypedNumberText(std::string_view text);

// StrictNumber of TypedNumberText(text): "８０", "　８０．５　" and "－５" give
// 80, 80.5 and -5; nullopt for every text StrictNumber refuses after that.
[[nodiscard]] std::optional<double> TypedStrictNumber(std::string_view text);

// LeadingNumber of TypedNumberText(text): "８０" gives 80, "8０" 80, "８０分" 80,
// "abc" and the empty text 0.
[[nodiscard]] double TypedLeadingNumber(std::string_view text);

// Whole number to text: plain decimal digits, '-' before a negative value.
[[nodiscard]] std::string WholeToText(std::int64_t value);

// Whole number to text as a limit is told to a person: WholeToText's digits
// in groups of three from the right, separated by ',' ("100,000",
// "-1,234", "999").
[[nodiscard]] std::string GroupedWholeText(std::int64_t value);

// A size in bytes as a limit is told: in MiB when it is a whole number of
// them, else in KiB when it is a whole number of those, else in bytes ("16
// MiB", "64 KiB", "100 B").
[[nodiscard]] std::string SizeText(std::uint64_t bytes);

// Double to text: the value rounded to 15 significant digits (round half to
// even on the exact binary value), trailing zeros dropped, no separators and
// no point for whole values: 429, 429.5, -0.25. Values whose magnitude is at
// least 1e15 or below 1e-4 are written in exponent form with a two-digit
// exponent at the least: 1E+15, 1.5E-07. Negative zero is written "0".
// Infinities give "Infinity" / "-Infinity" and NaN gives "NaN"; none of these
// is numeric text, so they never read back as a number.
[[nodiscard]] std::string DoubleToText(double value);

// A count of people: a whole value written out in all its digits, never in
// exponent form, whatever its size (9007199254740991, 1e20 as
// "100000000000000000000"), "-" before a negative one; any other value
// (a count that is no whole number, in a file that is wrong) as DoubleToText
// writes it.
[[nodiscard]] std::string CountToText(double value);

// The two conversions between doubles and digits that every rule above goes
// through, each in one function, so that a standard library without them
// (the WebAssembly build's) changes nothing but these.

// Writes `value` into [first, last) exactly as std::to_chars(first, last,
// value, format, precision) does: correctly rounded (round half to even on
// the exact binary value), "-" before a negative value and negative zero,
// an exponent of at least two digits ("1.5e-07"); "inf", "-inf", "nan" and
// "-nan" for the values that are not finite. Returns {last,
// errc::value_too_large} when the text does not fit. Uses std::to_chars
// where the standard library has it for doubles, ExactDoubleToChars
// elsewhere.
[[nodiscard]] std::to_chars_result DoubleToChars(char* first, char* last, double value,
                                                 std::chars_format format, int precision);

// Writes `value` into [first, last) exactly as std::to_chars(first, last,
// value, std::chars_format::scientific) does: the fewest significant digits
// that read back as the same double (the nearest of them where two of that
// length would), in exponent form with an exponent of at least two digits
// ("3e-01", "2.9466666666666663e+02", "5e-324"), "-" before a negative value
// and negative zero ("-0e+00"); "inf", "-inf", "nan" and "-nan" for the
// values that are not finite. Returns {last, errc::value_too_large} when the
// text does not fit (24 characters always do). Uses std::to_chars where the
// standard library has it for doubles; elsewhere (the WebAssembly build) the
// double-conversion library's fast shortest digits, and for the few values
// it cannot settle the value's exact decimal expansion (ExactDoubleToChars).
[[nodiscard]] std::to_chars_result ShortestDoubleToChars(char* first, char* last, double value);

// The same text as DoubleToChars, computed from the value's exact decimal
// expansion, independent of the standard library. `format` is one of
// scientific, fixed and general (hex is not supported: it gives
// errc::invalid_argument); a negative precision counts as 6.
[[nodiscard]] std::to_chars_result ExactDoubleToChars(char* first, char* last, double value,
                                                      std::chars_format format, int precision);

// Reads the longest decimal number at `first` (digits with an optional point
// and exponent, no sign, no blanks) into `value`, correctly rounded, as
// std::from_chars(first, last, value, chars_format::general) does. A value
// too large for a double gives +infinity or errc::result_out_of_range, one
// too small the nearest double (possibly 0) or errc::result_out_of_range;
// callers treat both forms alike. Uses std::from_chars where the standard
// library has it for doubles, FastFloatFromChars elsewhere.
[[nodiscard]] std::from_chars_result DoubleFromChars(const char* first, const char* last,
                                                     double& value);

// The same reading through the fast_float library, which gives the same
// doubles; too large a value gives +infinity, too small one 0.
[[nodiscard]] std::from_chars_result FastFloatFromChars(const char* first, const char* last,
                                                        double& value);

// Removes leading and trailing blanks (spaces and tabs).
[[nodiscard]] std::string_view TrimBlanks(std::string_view text);

// Rounding to whole: to the nearest whole number, halves to the even
// neighbour (86.5 gives 86, 87.5 gives 88, -0.5 gives 0). Infinities and NaN
// are returned unchanged.
[[nodiscard]] double RoundHalfEven(double value);

}  // namespace tesselin
