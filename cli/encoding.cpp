#include "cli/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tesselin::cli {
namespace {

// iconv's name of the Big5 code page.
constexpr const char* kBig5Name = "BIG5";

std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  std::string out;
  std::string input(text);
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[256];
  bool ok = true;
  while (in_left > 0) {
    char* next = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &in_left, &next, &out_left);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;  // EILSEQ or EINVAL: not a character of the source or target
      break;
    }
  }
  iconv_close(converter);
  if (!ok) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

bool Utf8Validator::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (valid_ && p < end) {
    if (pending_ == 0) {
      // Runs of ASCII, eight bytes at a time.
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) {
          break;
        }
        p += 8;
      }
      if (p == end) {
        break;
      }
      const unsigned char c = *p++;
      if (c < 0x80) {
        continue;
      }
      low_ = 0x80;
      high_ = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        pending_ = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        pending_ = 2;
        if (c == 0xE0) {
          low_ = 0xA0;  // no overlong forms
        } else if (c == 0xED) {
          high_ = 0x9F;  // no surrogates
        }
      } else if (c >= 0xF0 && c <= 0xF4) {
        pending_ = 3;
        if (c == 0xF0) {
          low_ = 0x90;
        } else if (c == 0xF4) {
          high_ = 0x8F;  // nothing above U+10FFFF
        }
      } else {
        valid_ = false;
      }
      continue;
    }
    const unsigned char c = *p++;
    if (c < low_ || c > high_) {
      valid_ = false;
      break;
    }
    low_ = 0x80;
    high_ = 0xBF;
    --pending_;
  }
  return valid_;
}

std::optional<std::string> FromUtf8(std::string_view utf8, TextEncoding encoding) {
  if (encoding != TextEncoding::kBig5) {
    return std::string(utf8);
  }
  return Convert(utf8, kBig5Name, "UTF-8");
}

std::optional<std::string> ToUtf8(std::string_view text, TextEncoding encoding) {
  if (encoding != TextEncoding::kBig5) {
    return std::string(text);
  }
  return Convert(text, "UTF-8", kBig5Name);
}

}  // namespace tesselin::cli
