/*
 * Turns a comma-separated text into five number texts or five doubles, and offers the same test as
 * a command-line check. The validator and ParseFiveNumbers both rest on FiveNumberTexts, so a text
 * that the option check accepted also parses. AddScoresOption attaches that check to --scores,
 * which the command then receives as the text that was typed.
 */
#include "cli/commands/number_options.h"

#include "runtime/numbers.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

std::optional<std::array<std::string, kSubjectCount>> FiveNumberTexts(std::string_view text) {
  std::array<std::string, kSubjectCount> pieces;
  std::size_t k = 0;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    // The count is tested before the store below, so a sixth piece returns here instead of writing
    // past the array.
    if (k == kSubjectCount || !TypedStrictNumber(piece)) {
      return std::nullopt;
    }
    pieces[k++] = std::string(piece);
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  if (k != kSubjectCount) {
    return std::nullopt;
  }
  return pieces;
}

std::optional<std::array<double, kSubjectCount>> ParseFiveNumbers(std::string_view text) {
  const std::optional<std::array<std::string, kSubjectCount>> pieces = FiveNumberTexts(text);
  if (!pieces) {
    return std::nullopt;
  }
  std::array<double, kSubjectCount> values{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    // value() cannot throw here, because FiveNumberTexts accepted each piece with this same
    // function.
    values[k] = TypedStrictNumber((*pieces)[k]).value();
  }
  return values;
}

CLI::Validator FiveNumbersValidator(const std::string& what, const std::string& example) {
  return CLI::Validator(
      [what, example](std::string& value) -> std::string {
        if (FiveNumberTexts(value)) {
          return {};
        }
        return "需要五科的" + what + "：依" + SubjectCaptions("、") +
               "的順序，以逗號分隔的五個數字（例如 " + example + "），而不是「" +
               DisplayText(value) + "」";
      },
      "N1,N2,N3,N4,N5");
}

void AddScoresOption(CLI::App& command, std::string& scores) {
  command
      .add_option("--scores", scores,
                  "今年五科的原始成績，依" + SubjectCaptions("、") + "的順序，以逗號分隔")
      ->required()
      ->check(FiveNumbersValidator("成績", "87,92,100,5,70"));
}

}  // namespace tesselin::cli
