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
  if (length == 0 || at + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[at + k]);
    if (k == 1 ? (byte < lead.low || byte > lead.high) : (byte < 0x80 || byte > 0xBF)) {
      return 0;
    }
  }
  return length;
}

char32_t Utf8CodePoint(std::string_view text, std::size_t at, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[at]);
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
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) {
    return {};
  }
  return AsciiLower(file_name.substr(dot + 1));
}

std::string DisplayText(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      if (lead < 0x20 || lead == 0x7F) {
        out += kReplacement;
      } else {
        out.push_back(static_cast<char>(lead));
      }
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    const bool valid = length != 0;
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x20) {
      AppendUtf8(out, 0x2400 + lead);  // ␀ to ␟
      ++i;
      continue;
    }
    if (lead == 0x7F) {
      AppendUtf8(out, 0x2421);  // ␡
      ++i;
      continue;
    }
    const std::size_t length = lead < 0x80 ? 1 : Utf8SequenceLength(text, i);
    if (length == 0) {
      AppendUtf8(out, 0xFFFD);
      ++i;
      continue;
    }
    const char32_t code_point = Utf8CodePoint(text, i, length);
    if ((code_point >= 0x80 && code_point <= 0x9F) || code_point == 0xFFFE ||
        code_point == 0xFFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

}  // namespace tesselin
