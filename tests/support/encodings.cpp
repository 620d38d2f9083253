#include "tests/support/encodings.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <string>

namespace tesselin::testing {

std::string Utf8ToBig5(std::string_view utf8) {
#ifdef _WIN32
  // Big5 is the Windows code page 950.
  const int size = static_cast<int>(utf8.size());
  const int wide_length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wide_length);
  BOOL lossy = FALSE;
  const int length =
      WideCharToMultiByte(950, 0, wide.data(), wide_length, nullptr, 0, nullptr, &lossy);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(950, 0, wide.data(), wide_length, out.data(), length, nullptr, &lossy);
  EXPECT_TRUE(wide_length > 0 || utf8.empty()) << "not UTF-8: " << utf8;
  EXPECT_FALSE(lossy) << "no Big5 form: " << utf8;
  return out;
#else
  iconv_t converter = iconv_open("BIG5", "UTF-8");
  std::string input(utf8);
  std::string out(input.size() * 2 + 16, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(converter, &in, &in_left, &next, &out_left);
  iconv_close(converter);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << "no Big5 form: " << utf8;
  out.resize(out.size() - out_left);
  return out;
#endif
}

std::string Big5ToUtf8(std::string_view big5) {
#ifdef _WIN32
  const int size = static_cast<int>(big5.size());
  const int wide_length =
      MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, big5.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
  MultiByteToWideChar(950, MB_ERR_INVALID_CHARS, big5.data(), size, wide.data(), wide_length);
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, out.data(), length, nullptr, nullptr);
  EXPECT_TRUE(wide_length > 0 || big5.empty()) << "not Big5";
  return out;
#else
  iconv_t converter = iconv_open("UTF-8", "BIG5");
  std::string input(big5);
  std::string out(input.size() * 2 + 16, '\0');
  char* in = input.data();
  std::size_t in_left = input.size();
  char* next = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(converter, &in, &in_left, &next, &out_left);
  iconv_close(converter);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << "not Big5";
  out.resize(out.size() - out_left);
  return out;
#endif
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
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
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
