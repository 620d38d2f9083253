#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tesselin {

// Appends the UTF-8 form of `code_point` (U+0000 to U+10FFFF) to `out`: one
// to four bytes. A value above U+10FFFF is not checked for; callers decode
// it from UTF-16, which holds none.
inline void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// What a lead byte of UTF-8 announces: the length of its sequence (0 for a
// byte that cannot start one) and the range of the byte after it (no
// overlong forms, no surrogates, nothing above U+10FFFF).
struct Utf8Lead {
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};
[[nodiscard]] Utf8Lead Utf8LeadOf(unsigned char lead);

// The length of the well-formed UTF-8 sequence that starts at `text[at]`, or
// 0 when the bytes there are not one (a stray continuation byte, an overlong
// form, a surrogate, a value above U+10FFFF, or a sequence cut short).
[[nodiscard]] std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

// The code point of the well-formed UTF-8 sequence of `length` bytes (as
// Utf8SequenceLength gives it, 1 to 4) that starts at `text[at]`. The bytes
// are not checked again.
[[nodiscard]] char32_t Utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);

// `text` with the ASCII letters A to Z in lower case; every other byte
// unchanged.
[[nodiscard]] std::string AsciiLower(std::string_view text);

// The extension of a file name given as text (UTF-8): what follows its last
// point, in ASCII lower case ("結果.XLSX" gives "xlsx", ".pdf" gives "pdf");
// empty when the last part of the name (after its last / or \) has no point.
[[nodiscard]] std::string FileExtension(std::string_view file_name);

// `text` made safe to show, on a terminal or on a page: bytes that are not
// valid UTF-8 and control characters each become U+FFFD; everything else is
// kept.
[[nodiscard]] std::string DisplayText(std::string_view text);

// `text` as a picture shows it, every character visible and each one XML can
// hold: the C0 controls U+0000 to U+001F become their pictures U+2400 to
// U+241F (␀ … ␟) and U+007F becomes U+2421 (␡); the C1 controls U+0080 to
// U+009F, U+FFFE, U+FFFF and each byte that is not part of valid UTF-8
// become U+FFFD (�); everything else is kept.
[[nodiscard]] std::string VisibleText(std::string_view text);

}  // namespace tesselin
