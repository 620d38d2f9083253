#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin::cli {

// The text encodings a candidate file may come in.
enum class TextEncoding {
  kUtf8,         // UTF-8 without a byte-order mark
  kUtf8WithBom,  // UTF-8 that starts with EF BB BF
  kBig5,         // Big5, as Excel on Traditional Chinese Windows saves CSV
};

// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Checks that a byte stream is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), fed in pieces of any size: a character
// may be split between two pieces.
class Utf8Validator {
 public:
  // Feeds the next piece. Returns false once the stream is known to be
  // malformed (and from then on).
  bool Feed(std::string_view bytes);
  // True when everything fed so far is well-formed and no character is left
  // unfinished.
  bool Complete() const { return valid_ && pending_ == 0; }

 private:
  bool valid_ = true;
  int pending_ = 0;           // continuation bytes still expected
  unsigned char low_ = 0x80;  // range of the next continuation byte
  unsigned char high_ = 0xBF;
};

// UTF-8 text in the given encoding: unchanged for both UTF-8 forms, converted
// with iconv for Big5. Returns nullopt when a character has no Big5 form or
// the converter is not available.
std::optional<std::string> FromUtf8(std::string_view utf8, TextEncoding encoding);

// Text in the given encoding as UTF-8: unchanged for both UTF-8 forms,
// converted with iconv from Big5. Returns nullopt for a byte sequence that is
// not Big5 or when the converter is not available.
std::optional<std::string> ToUtf8(std::string_view text, TextEncoding encoding);

}  // namespace tesselin::cli
