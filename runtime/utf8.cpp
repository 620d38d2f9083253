/*
 * Checks and decodes UTF-8 one sequence at a time, and on top of that builds display forms of
 * text; it also takes the lower-case extension from a file name. Utf8LeadOf classifies the first
 * byte, Utf8SequenceLength tests the bytes after it, and Utf8CodePoint decodes what has passed
 * that test. EachCharacterShown runs the last two in a loop, and DisplayText and VisibleText
 * differ only in the rule they hand it.
 */
#include "runtime/utf8.h"

namespace tesselin {

Utf8Lead Utf8LeadOf(unsigned char lead) {
  if (lead < 0x80) {
    return {1, 0x80, 0xBF};
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return {2, 0x80, 0xBF};
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms, no surrogates.
    return {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
            static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // No overlong forms, nothing above U+10FFFF.
    return {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
            static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
  }
  return {};
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const Utf8Lead lead = Utf8LeadOf(static_cast<unsigned char>(text[at]));
  const auto length = static_cast<std::size_t>(lead.length);
  // `at` must lie inside `text`, as its byte is read before this test; a lead byte too near the
  // end counts as malformed.
  if (length == 0 || at + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[at + k]);
    // Only the second byte has a range that depends on the lead: E0 80 80 fails here because E0
    // asks for at least A0.
    if (k == 1 ? (byte < lead.low || byte > lead.high) : (byte < 0x80 || byte > 0xBF)) {
      return 0;
    }
  }
  return length;
}

char32_t Utf8CodePoint(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
  // The shift leaves the payload bits of the lead: for E4 B8 AD the mask is 0F, so 4, 38 and 2D
  // (hex) join to U+4E2D.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    code = code << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  return code;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::string FileExtension(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  const std::size_t slash = file_name.find_last_of("/\\");
  // A point before the last separator belongs to a folder: "a.b/c" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) {
    return {};
  }
  return AsciiLower(file_name.substr(dot + 1));
}

namespace {

// What a character is shown as: itself, or another character.
constexpr char32_t kItself = 0xFFFFFFFF;

// `text` with each well-formed UTF-8 sequence shown as `shown` of its code
// point says (kItself to keep it), and each byte that is not part of one as
// U+FFFD.
template <typename Shown>
std::string EachCharacterShown(std::string_view text, Shown shown) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      AppendUtf8(out, 0xFFFD);
      // One byte only, so a good character after a broken sequence survives: E4 B8 41 gives two
      // U+FFFD and then A.
      ++i;
      continue;
    }
    const char32_t instead = shown(Utf8CodePoint(text, i, length));
    if (instead == kItself) {
      out.append(text.substr(i, length));
    } else {
      AppendUtf8(out, instead);
    }
    i += length;
  }
  return out;
}

}  // namespace

std::string DisplayText(std::string_view text) {
  return EachCharacterShown(
      text, [](char32_t c) { return c < 0x20 || c == 0x7F ? char32_t{0xFFFD} : kItself; });
}

std::string VisibleText(std::string_view text) {
  return EachCharacterShown(text, [](char32_t c) -> char32_t {
    if (c < 0x20) {
      return 0x2400 + c;  // ␀ to ␟
    }
    if (c == 0x7F) {
      return char32_t{0x2421};  // ␡
    }
    if ((c >= 0x80 && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) {
      return char32_t{0xFFFD};
    }
    return kItself;
  });
}

}  // namespace tesselin
