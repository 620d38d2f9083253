#include "runtime/text_encoding.h"

#if defined(_WIN32)
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <iconv.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "runtime/utf8.h"

namespace tesselin {
namespace {

#ifdef _WIN32

// The Windows code page of Big5.
constexpr UINT kBig5CodePage = 950;
constexpr const char* kBig5Name = "BIG5";

// Through UTF-16, as Windows converts; a character with no form in the
// target, or bytes that are not text of the source, fail the whole text.
std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  if (text.empty()) {
    return std::string();
  }
  const UINT from_page = std::strcmp(from, kBig5Name) == 0 ? kBig5CodePage : CP_UTF8;
  const UINT to_page = std::strcmp(to, kBig5Name) == 0 ? kBig5CodePage : CP_UTF8;
  const int in_size = static_cast<int>(text.size());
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

#elif defined(__EMSCRIPTEN__)

// The C library of the WebAssembly build has no Big5: the system's own
// table, made when the build is configured (runtime/big5_table.c): the code
// point of each two-byte character, the one-byte characters, and where the
// conversion to Big5 is not the smallest form that reads as the code point.
struct Big5Pair {
  std::uint16_t big5;
  std::uint32_t code;
};
#include TESSELIN_BIG5_TABLE

constexpr const char* kBig5Name = "BIG5";
constexpr unsigned kBig5TrailCount = 157;  // 0x40-0x7E, then 0xA1-0xFE

// The code point of the two Big5 bytes `lead` and `trail`, or 0 when they
// are no character.
char32_t Big5PairCode(unsigned lead, unsigned trail) {
  if (lead < kBig5FirstLead || lead > kBig5LastLead) {
    return 0;
  }
  unsigned column = 0;
  if (trail >= 0x40 && trail <= 0x7E) {
    column = trail - 0x40;
  } else if (trail >= 0xA1 && trail <= 0xFE) {
    column = trail - 0xA1 + (0x7F - 0x40);
  } else {
    return 0;
  }
  return kBig5Codes[(lead - kBig5FirstLead) * kBig5TrailCount + column];
}

// Every code point with a Big5 form, sorted by code point, made once from
// the tables.
const std::vector<Big5Pair>& UnicodeToBig5() {
  static const std::vector<Big5Pair> pairs = [] {
    std::vector<Big5Pair> out(std::begin(kBig5SingleBytes), std::end(kBig5SingleBytes));
    for (unsigned lead = kBig5FirstLead; lead <= kBig5LastLead; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (const char32_t code = Big5PairCode(lead, trail); code != 0) {
          out.push_back({static_cast<std::uint16_t>(lead << 8 | trail), code});
        }
      }
    }
    // Of the forms that read as one code point, the smallest, which comes
    // first in Big5's order.
    const auto code_less = [](const Big5Pair& a, const Big5Pair& b) { return a.code < b.code; };
    std::stable_sort(out.begin(), out.end(), code_less);
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Big5Pair& a, const Big5Pair& b) { return a.code == b.code; }),
              out.end());
    for (const Big5Pair& exception : kToBig5Exceptions) {
      if (exception.code == 0) {
        continue;  // the end of the list
      }
      const auto at = std::lower_bound(out.begin(), out.end(), exception, code_less);
      const bool found = at != out.end() && at->code == exception.code;
      if (exception.big5 == 0) {
        if (found) {
          out.erase(at);
        }
      } else if (found) {
        at->big5 = exception.big5;
      } else {
        out.insert(at, exception);
      }
    }
    return out;
  }();
  return pairs;
}

std::optional<std::string> Convert(std::string_view text, const char* to, const char* from) {
  (void)to;
  std::string out;
  if (std::strcmp(from, kBig5Name) == 0) {
    std::size_t i = 0;
    while (i < text.size()) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
        ++i;
        continue;
      }
      const auto single = std::find_if(std::begin(kBig5SingleBytes), std::end(kBig5SingleBytes),
                                       [byte](const Big5Pair& pair) { return pair.big5 == byte; });
      if (single != std::end(kBig5SingleBytes)) {
        AppendUtf8(out, single->code);
        ++i;
        continue;
      }
      if (i + 1 >= text.size()) {
        return std::nullopt;
      }
      const char32_t code = Big5PairCode(byte, static_cast<unsigned char>(text[i + 1]));
      if (code == 0) {
        return std::nullopt;
      }
      AppendUtf8(out, code);
      i += 2;
    }
    return out;
  }
  const std::vector<Big5Pair>& to_big5 = UnicodeToBig5();
  const auto code_less = [](const Big5Pair& pair, char32_t key) { return pair.code < key; };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      return std::nullopt;
    }
    const char32_t code = Utf8CodePoint(text, i, length);
    i += length;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    const auto found = std::lower_bound(to_big5.begin(), to_big5.end(), code, code_less);
    if (found == to_big5.end() || found->code != code) {
      return std::nullopt;
    }
    if (found->big5 >= 0x100) {
      out.push_back(static_cast<char>(found->big5 >> 8));
    }
    out.push_back(static_cast<char>(found->big5 & 0xFF));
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

#endif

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
      const Utf8Lead lead = Utf8LeadOf(c);
      if (lead.length == 0) {
        valid_ = false;
        break;
      }
      pending_ = lead.length - 1;
      low_ = lead.low;
      high_ = lead.high;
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

MarkFound FindInputMark(std::string_view start) {
  if (start.starts_with(kUtf8Bom)) {
    return {InputMark::kUtf8, kUtf8Bom.size()};
  }
  if (start.starts_with("\xFF\xFE")) {
    return {InputMark::kUtf16Le, 2};
  }
  if (start.starts_with("\xFE\xFF")) {
    return {InputMark::kUtf16Be, 2};
  }
  return {};
}

namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

}  // namespace

void Utf16Decoder::Broken(std::string& out) {
  if (!malformed_) {
    first_broken_at_ = out.size();
  }
  AppendUtf8(out, kReplacementCharacter);
  malformed_ = true;
  broken_.push_back(replacements_written_++);
}

bool Utf16Decoder::TakeBroken(std::uint64_t count) {
  replacements_taken_ += count;
  bool broken = false;
  while (!broken_.empty() && broken_.front() < replacements_taken_) {
    broken = true;
    broken_.pop_front();
  }
  return broken;
}

void Utf16Decoder::Unit(unsigned unit, std::string& out) {
  if (high_half_ != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((high_half_ - 0xD800) << 10) + (unit - 0xDC00));
      high_half_ = 0;
      return;
    }
    Broken(out);
    high_half_ = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high_half_ = unit;
  } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
    Broken(out);
  } else {
    replacements_written_ += unit == kReplacementCharacter ? 1 : 0;
    AppendUtf8(out, unit);
  }
}

void Utf16Decoder::Feed(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  if (odd_byte_ >= 0 && !bytes.empty()) {
    const auto first = static_cast<unsigned>(odd_byte_);
    const auto second = static_cast<unsigned char>(bytes[0]);
    Unit(big_endian_ ? (first << 8) | second : first | (unsigned{second} << 8), out);
    odd_byte_ = -1;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    Unit(big_endian_ ? (unsigned{a} << 8) | b : a | (unsigned{b} << 8), out);
  }
  if (i < bytes.size()) {
    odd_byte_ = static_cast<unsigned char>(bytes[i]);
  }
}

void Utf16Decoder::Finish(std::string& out) {
  if (high_half_ != 0 || odd_byte_ >= 0) {
    Broken(out);
  }
  high_half_ = 0;
  odd_byte_ = -1;
}

std::string_view InputDecoder::Decide(std::string_view start) {
  decided_ = true;
  const MarkFound mark = FindInputMark(start);
  marked_ = mark.mark != InputMark::kNone;
  if (mark.mark == InputMark::kUtf16Le || mark.mark == InputMark::kUtf16Be) {
    utf16_.emplace(/*big_endian=*/mark.mark == InputMark::kUtf16Be);
  }
  start.remove_prefix(mark.size);
  return Text(start);
}

std::string_view InputDecoder::Text(std::string_view bytes) {
  if (!utf16_) {
    validator_.Feed(bytes);
    return bytes;
  }
  text_.clear();
  utf16_->Feed(bytes, text_);
  return text_;
}

std::string_view InputDecoder::Feed(std::string_view bytes) {
  if (decided_) {
    if (!head_.empty()) {
      // The text of the last call may have been a view of it.
      head_ = std::string();
    }
    return Text(bytes);
  }
  if (head_.empty() && bytes.size() >= kUtf8Bom.size()) {
    return Decide(bytes);
  }
  head_.append(bytes);
  return head_.size() < kUtf8Bom.size() ? std::string_view() : Decide(head_);
}

std::string_view InputDecoder::Finish() {
  finished_ = true;
  std::string_view text;
  if (!decided_) {
    text = Decide(head_);
  }
  if (!utf16_) {
    return text;
  }
  if (text.empty()) {
    text_.clear();  // else it holds the text just decoded
  }
  utf16_->Finish(text_);
  return text_;
}

InputEncoding InputDecoder::Encoding() const {
  if (utf16_) {
    return InputEncoding::kUtf16;
  }
  if (marked_) {
    return InputEncoding::kUtf8;
  }
  return WellFormedUtf8() ? InputEncoding::kUtf8 : InputEncoding::kBig5;
}

bool InputDecoder::WellFormedUtf8() const {
  return finished_ ? validator_.Complete() : validator_.Valid();
}

bool InputDecoder::Malformed() const {
  if (utf16_) {
    return utf16_->Malformed();
  }
  return marked_ && !WellFormedUtf8();
}

std::size_t InputDecoder::FirstBrokenAt() const {
  return utf16_ ? utf16_->FirstBrokenAt() : 0;
}

bool InputDecoder::TakeBroken(std::uint64_t count) {
  return utf16_ && utf16_->TakeBroken(count);
}

std::optional<std::string> EncodeUtf8As(std::string_view utf8, TextEncoding encoding) {
  if (encoding != TextEncoding::kBig5) {
    return std::string(utf8);
  }
  return Convert(utf8, kBig5Name, "UTF-8");
}

std::optional<std::string> DecodeToUtf8(std::string_view text, TextEncoding encoding) {
  if (encoding != TextEncoding::kBig5) {
    return std::string(text);
  }
  return Convert(text, "UTF-8", kBig5Name);
}

}  // namespace tesselin
