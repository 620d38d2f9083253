/*
 * Decides whether the text of a cell is a score or a count, and gives its value or the reason it
 * is refused. ScoreOf, IsNumberCell and ReadCount pass the cell through TypedNumberText first, so
 * their tests deal with the typed form. The last two then drop group commas with
 * WithoutGroupSeparators, which hands back text it does not recognise as it came and leaves the
 * refusal to its caller. No state is kept between calls.
 */
#include "core/published_table/count_cells.h"

#include <charconv>
#include <system_error>

#include "core/published_table/rows.h"
#include "core/score_tables.h"
#include "runtime/numbers.h"

namespace tesselin::published_table {

int ScoreOf(std::string_view shown_cell) {
  const std::string typed = TypedNumberText(shown_cell);
  std::string_view cell = typed;
  if (cell.ends_with("分")) {
    cell.remove_suffix(std::string_view("分").size());
    cell = Trimmed(cell);
  }
  // Three bytes at most keep the value below from overflowing. "057" reads as 57, and "101" passes
  // here but fails the range test at the end.
  if (cell.empty() || cell.size() > 3) {
    return kNoScore;
  }
  int value = 0;
  for (const char c : cell) {
    if (c < '0' || c > '9') {
      return kNoScore;
    }
    value = value * 10 + (c - '0');
  }
  return value <= kTopPossibleScore ? value : kNoScore;
}

std::string WithoutGroupSeparators(std::string_view text) {
  const std::size_t first_comma = text.find(',');
  if (first_comma == std::string_view::npos || first_comma == 0 || first_comma > 3) {
    return std::string(text);
  }
  std::string digits;
  std::size_t group = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') {
      // The first group's length was checked above, so only later groups must hold exactly three
      // digits here: "1,23,456" stops at its second comma and comes back unchanged.
      if ((i != first_comma && group != 3) || i + 1 == text.size()) {
        return std::string(text);
      }
      group = 0;
      continue;
    }
    if (c < '0' || c > '9') {
      return std::string(text);
    }
    digits.push_back(c);
    ++group;
  }
  return group == 3 ? digits : std::string(text);
}

bool IsNumberCell(std::string_view cell) {
  return StrictNumber(WithoutGroupSeparators(TypedNumberText(cell))).has_value();
}

CountRead ReadCount(std::string_view cell, const std::string& what) {
  if (const std::string typed = TypedNumberText(cell); typed.empty() || typed == "-") {
    return {.value = 0, .problem = what + "是空的；沒有考生的分數請填 0"};
  }
  const std::string quoted = "「" + std::string(cell) + "」";
  const std::string text = WithoutGroupSeparators(TypedNumberText(cell));
  std::string_view rest = text;
  const bool minus = rest.starts_with('-');
  if (minus || rest.starts_with('+')) {
    rest.remove_prefix(1);
  }
  const std::size_t point = rest.find('.');
  const std::string_view whole = rest.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
  const auto all_digits = [](std::string_view digits) {
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || !all_digits(whole) || !all_digits(fraction)) {
    if (StrictNumber(text)) {
      return {.value = 0, .problem = what + quoted + "要寫成一般的整數"};
    }
    return {.value = 0, .problem = what + quoted + "不是數字"};
  }
  // "12.0" and "12." pass, "12.5" does not.
  if (fraction.find_first_not_of('0') != std::string_view::npos) {
    return {.value = 0, .problem = what + quoted + "不是整數"};
  }
  // Leading zeros go before the sign is judged, so "-0" leaves no digits and reads as 0, while
  // "-5" is refused.
  const std::size_t first = whole.find_first_not_of('0');
  const std::string_view digits =
      first == std::string_view::npos ? std::string_view() : whole.substr(first);
  if (minus && !digits.empty()) {
    return {.value = 0, .problem = what + quoted + "是負數"};
  }
  std::uint64_t number = 0;
  if (!digits.empty()) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars reports a value beyond 64 bits as an error. The last test refuses 2^53 itself, so
    // the cast to double below is exact.
    if (error != std::errc() || end != digits.data() + digits.size() || number >= kMaxTotal) {
      return {.value = 0, .problem = what + quoted + "太大"};
    }
  }
  return {.value = static_cast<double>(number), .problem = std::nullopt};
}

}  // namespace tesselin::published_table
