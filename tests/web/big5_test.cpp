// The Big5 of the WebAssembly build, held to the host's iconv on every
// character: each two-byte and one-byte form reads as the code point iconv
// reads it as, every other pair of bytes is refused, and every code point
// is written in Big5 as iconv writes it, or refused where iconv has no form.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

struct Big5Pair {
  std::uint16_t big5;
  std::uint32_t code;
};
#include TESSELIN_BIG5_PAIRS

std::string Big5Bytes(unsigned big5) {
  std::string bytes;
  if (big5 >= 0x100) {
    bytes.push_back(static_cast<char>(big5 >> 8));
  }
  bytes.push_back(static_cast<char>(big5 & 0xFF));
  return bytes;
}

std::string Utf8Of(char32_t code) {
  std::string text;
  AppendUtf8(text, code);
  return text;
}

TEST(WebBig5, EveryFormReadsAsIconvReadsIt) {
  std::map<unsigned, char32_t> forms;
  for (const Big5Pair& pair : kBig5ToUnicodePairs) {
    forms.emplace(pair.big5, pair.code);
  }
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    const std::optional<std::string> read = DecodeToUtf8(Big5Bytes(byte), TextEncoding::kBig5);
    const auto form = forms.find(byte);
    if (form == forms.end()) {
      EXPECT_EQ(read, std::nullopt) << std::hex << byte;
    } else {
      EXPECT_EQ(read, Utf8Of(form->second)) << std::hex << byte;
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    if (forms.contains(lead)) {
      continue;  // a character alone
    }
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const unsigned big5 = lead << 8 | trail;
      const std::optional<std::string> read = DecodeToUtf8(Big5Bytes(big5), TextEncoding::kBig5);
      const auto form = forms.find(big5);
      if (form == forms.end()) {
        EXPECT_EQ(read, std::nullopt) << std::hex << big5;
      } else {
        EXPECT_EQ(read, Utf8Of(form->second)) << std::hex << big5;
      }
    }
  }
}

TEST(WebBig5, EveryCodePointIsWrittenAsIconvWritesIt) {
  std::map<char32_t, unsigned> forms;
  for (const Big5Pair& pair : kUnicodeToBig5Pairs) {
    forms.emplace(pair.code, pair.big5);
  }
  for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
      continue;
    }
    const std::optional<std::string> written = EncodeUtf8As(Utf8Of(code), TextEncoding::kBig5);
    const auto form = forms.find(code);
    if (form == forms.end()) {
      ASSERT_EQ(written, std::nullopt) << std::hex << static_cast<unsigned>(code);
    } else {
      ASSERT_EQ(written, Big5Bytes(form->second)) << std::hex << static_cast<unsigned>(code);
    }
  }
}

TEST(WebBig5, TextsOfManyCharactersConvertBothWays) {
  const std::string utf8 = "王小明,國文 85.5\r\n陳大同,缺考";
  const std::optional<std::string> big5 = EncodeUtf8As(utf8, TextEncoding::kBig5);
  ASSERT_TRUE(big5.has_value());
  EXPECT_EQ(DecodeToUtf8(*big5, TextEncoding::kBig5), utf8);
  // A lead byte at the end, with no trail.
  EXPECT_EQ(DecodeToUtf8(big5->substr(0, 1), TextEncoding::kBig5), std::nullopt);
}

}  // namespace
}  // namespace tesselin
