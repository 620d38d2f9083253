/*
 * Checks and decodes text that arrives in pieces. InputDecoder waits for three bytes, looks for a
 * mark, then sends each piece through Utf16Decoder or passes it on unchanged while Utf8Validator
 * checks it. Characters cut between pieces live on in the members, so pieces must come in order
 * and Finish last. EncodeUtf8As and DecodeToUtf8 stand apart and convert whole strings.
 */
#include "runtime/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "runtime/system/big5.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {}  // namespace

bool Utf8Validator::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (valid_ && p < end) {
    if (pending_ == 0) {
      // Runs of ASCII, eight bytes at a time.
      while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // A set top bit in one of the eight bytes means non-ASCII, so the word is left to the
        // byte-wise path below.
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
    // The lead's own bounds hold only for the byte right after it; later continuation bytes take
    // the full range.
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
  // Numbers count from 0 over genuine and substituted U+FFFD alike. A genuine one followed by a
  // lone surrogate leaves 1 in broken_: TakeBroken(1) then returns false, and a second
  // TakeBroken(1) returns true.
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
      // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((high_half_ - 0xD800) << 10) + (unit - 0xDC00));
      high_half_ = 0;
      return;
    }
    // Only the waiting half is replaced; the current unit is then judged afresh, so D800 D800 DC00
    // gives U+FFFD and then U+10000.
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
  // An empty piece leaves the odd byte waiting.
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
  // A waiting high surrogate and an odd byte together give a single U+FFFD.
  if (high_half_ != 0 || odd_byte_ >= 0) {
    Broken(out);
  }
  high_half_ = 0;
  odd_byte_ = -1;
}

std::string_view InputDecoder::DecodeFirst(std::string_view start) {
  decided_ = true;
  const MarkFound mark = FindInputMark(start);
  marked_ = mark.mark != InputMark::kNone;
  if (mark.mark == InputMark::kUtf16Le || mark.mark == InputMark::kUtf16Be) {
    utf16_.emplace(/*big_endian=*/mark.mark == InputMark::kUtf16Be);
  }
  start.remove_prefix(mark.size);
  return Decode(start);
}

std::string_view InputDecoder::Decode(std::string_view bytes) {
  if (!utf16_) {
    // The result is not needed here: ill-formed bytes still pass through, and Encoding() and
    // Malformed() ask the validator later.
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
    return Decode(bytes);
  }
  // A first piece that is long enough is decoded in place, without a copy into head_.
  if (head_.empty() && bytes.size() >= kUtf8Bom.size()) {
    return DecodeFirst(bytes);
  }
  head_.append(bytes);
  // Pieces EF and BB BF 41 join to four bytes in head_; the text returned is a view of its last
  // byte, so head_ must outlive this call.
  return head_.size() < kUtf8Bom.size() ? std::string_view() : DecodeFirst(head_);
}

std::string_view InputDecoder::Finish() {
  finished_ = true;
  std::string_view text;
  if (!decided_) {
    text = DecodeFirst(head_);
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
  // Before Finish a character cut off at the end may still be completed, so only afterwards does
  // it count as broken.
  return finished_ ? validator_.Complete() : validator_.Valid();
}

bool InputDecoder::Malformed() const {
  if (utf16_) {
    return utf16_->Malformed();
  }
  // Without a mark, ill-formed UTF-8 is no error: Encoding() reports Big5 instead.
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
    // Copied as it is, without a check that it is well-formed.
    return std::string(utf8);
  }
  return system::ConvertBig5(utf8, system::Big5Direction::kToBig5);
}

std::optional<std::string> DecodeToUtf8(std::string_view text, TextEncoding encoding) {
  if (encoding != TextEncoding::kBig5) {
    return std::string(text);
  }
  return system::ConvertBig5(text, system::Big5Direction::kToUtf8);
}

}  // namespace tesselin
