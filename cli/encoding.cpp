/*
 * Checks UTF-8 as a stream and converts whole texts between UTF-8 and Big5. The validator carries
 * its state from piece to piece, while FromUtf8 and ToUtf8 take a complete text and share Convert,
 * whose body depends on the platform: the Windows API by way of UTF-16, iconv elsewhere. A text is
 * converted entirely or not at all.
 */
#include "cli/encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tesselin::cli {
namespace {

#ifdef _WIN32

// The Windows code page of Big5.
constexpr UINT kBig5CodePage = 950;
constexpr const char* kBig5Name = "BIG5";

// Through UTF-16, as Windows converts; a character with no form in the
// target, or bytes that are not text of the source, fail the whole text.
std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  // MultiByteToWideChar fails on a length of zero, so empty text would otherwise count as a failed
  // conversion.
  if (text.empty()) {
    return std::string();
  }
  const UINT from_page = std::strcmp(from, kBig5Name) == 0 ? kBig5CodePage : CP_UTF8;
  const UINT to_page = std::strcmp(to, kBig5Name) == 0 ? kBig5CodePage : CP_UTF8;
  const int in_size = static_cast<int>(text.size());
  // A call without an output buffer only measures; the second call repeats the same page and flags
  // so that the measured size fits.
  const int wide_size =
      MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), in_size, nullptr, 0);
  if (wide_size <= 0) {
    return std::nullopt;
  }
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(from_page, MB_ERR_INVALID_CHARS, text.data(), in_size, wide.data(),
                      wide_size);
  BOOL lost = FALSE;
  // Code pages other than UTF-8 tell whether a character had no form.
  BOOL* lost_flag = to_page == CP_UTF8 ? nullptr : &lost;
  // WideCharToMultiByte does not accept the lost-character pointer for UTF-8. Without
  // WC_NO_BEST_FIT_CHARS, Windows may put a similar character in place of one the page lacks.
  const DWORD flags = to_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const int out_size =
      WideCharToMultiByte(to_page, flags, wide.data(), wide_size, nullptr, 0, nullptr, lost_flag);
  if (out_size <= 0 || lost) {
    return std::nullopt;
  }
  std::string out(static_cast<std::size_t>(out_size), '\0');
  WideCharToMultiByte(to_page, flags, wide.data(), wide_size, out.data(), out_size, nullptr,
                      lost_flag);
  if (lost) {
    return std::nullopt;
  }
  return out;
}

#else

// iconv's name of the Big5 code page.
constexpr const char* kBig5Name = "BIG5";

std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  std::string out;
  // iconv takes a pointer to mutable input, so it reads from a copy.
  std::string input(text);
  char* in = input.data();
  std::size_t in_left = input.size();
  char buffer[256];
  bool ok = true;
  while (in_left > 0) {
    char* next = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t done = iconv(converter, &in, &in_left, &next, &out_left);
    // Appended before the error check, because E2BIG only means that the 256 bytes are full: that
    // output counts, and the next turn goes on from the advanced in and in_left.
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

#endif

}  // namespace

bool Utf8Validator::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (valid_ && p < end) {
    // Only with no continuation byte owed, perhaps from an earlier piece, may a new character
    // start.
    if (pending_ == 0) {
      // Runs of ASCII, eight bytes at a time.
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // The mask picks the top bit of each byte; if one is set, the bytes are taken singly from
        // here.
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
      // The range is narrowed only for the byte right after the lead. For E0 A0 80, low_ becomes
      // 0xA0, A0 passes, the range widens again to 80..BF, and 80 brings pending_ to 0.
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
        // 80 to C1 and F5 to FF cannot start a character.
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
    // No mark is added for kUtf8WithBom, and ToUtf8 removes none.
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
