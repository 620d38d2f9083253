/*
 * Converts test text between encodings. Both Big5 directions go through one Convert, whose two
 * platform versions differ only in the type that names an encoding; kUtf8 and kBig5 hide that
 * difference from the callers. A failed conversion comes back in a flag, which the callers turn
 * into a non-fatal test failure, still returning the bytes they have. The UTF-16 writer uses no
 * system converter and decodes the UTF-8 itself.
 */
#include "tests/support/encodings.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <string>

namespace tesselin::testing {

namespace {

// `text` converted by the system from one encoding to another: iconv's
// names, or on Windows code pages (950 is Big5). `ok` says whether every
// character converted.
#ifdef _WIN32
std::string Convert(std::string_view text, UINT to, UINT from, bool& ok) {
  const int size = static_cast<int>(text.size());
  const int wide_length =
      MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wide_length);
  BOOL lossy = FALSE;
  // WideCharToMultiByte rejects a lossy flag when the target is CP_UTF8, so it is passed only for
  // other code pages.
  BOOL* lossy_flag = to == CP_UTF8 ? nullptr : &lossy;
  const int length =
      WideCharToMultiByte(to, 0, wide.data(), wide_length, nullptr, 0, nullptr, lossy_flag);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(to, 0, wide.data(), wide_length, out.data(), length, nullptr, lossy_flag);
  // A wide length of 0 means failure except for empty input, which has nothing to convert.
  ok = (wide_length > 0 || text.empty()) && !lossy;
  return out;
}
#else
std::string Convert(std::string_view text, const char* to, const char* from, bool& ok) {
  iconv_t converter = iconv_open(to, from);
  std::string input(text);
  // Two Big5 bytes can become three in UTF-8, so twice the input leaves room: 10 bytes get a
  // buffer of 36.
  std::string out(input.size() * 2 + 16, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  ok = iconv(converter, &in, &in_left, &next, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  // iconv lowers out_left by what it wrote, so the difference is the converted length.
  out.resize(out.size() - out_left);
  return out;
}
#endif

#ifdef _WIN32
constexpr UINT kUtf8 = CP_UTF8;
constexpr UINT kBig5 = 950;
#else
constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kBig5 = "BIG5";
#endif

}  // namespace

std::string Utf8ToBig5(std::string_view utf8) {
  bool ok = false;
  std::string out = Convert(utf8, kBig5, kUtf8, ok);
  EXPECT_TRUE(ok) << "no Big5 form: " << utf8;
  return out;
}

std::string Big5ToUtf8(std::string_view big5) {
  bool ok = false;
  std::string out = Convert(big5, kUtf8, kBig5, ok);
  EXPECT_TRUE(ok) << "not Big5";
  return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&out, big_endian](char32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // For a three-byte lead, 0x7F >> 3 is 0x0F: E7 AF 84 gives 7, then 0x1EF, then U+7BC4.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, whose halves 0x3D and 0x200
    // give D83D DE00.
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
    i += length;
  }
  return out;
}

}  // namespace tesselin::testing
