#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "runtime/system/big5.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

// The C library of the WebAssembly build has no Big5: the system's own
// table, made when the build is configured (runtime/big5_table.c): the code
// point of each two-byte character, the one-byte characters, and where the
// conversion to Big5 is not the smallest form that reads as the code point.
struct Big5Pair {
  std::uint16_t big5;
  std::uint32_t code;
};
#include TESSELIN_BIG5_TABLE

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

std::optional<std::string> Big5ToUtf8(std::string_view text) {
  std::string out;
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

std::optional<std::string> Utf8ToBig5(std::string_view text) {
  std::string out;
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

}  // namespace

std::optional<std::string> system::ConvertBig5(std::string_view text, Big5Direction direction) {
  return direction == Big5Direction::kToBig5 ? Utf8ToBig5(text) : Big5ToUtf8(text);
}

}  // namespace tesselin
