#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tesselin {

// The text encodings of an input and of what is written for it.
enum class TextEncoding {
  kUtf8,
  kBig5,  // as Excel on Traditional Chinese Windows saves CSV
};

// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// What the first bytes of an input say about its encoding.
enum class InputMark {
  kNone,     // no byte-order mark: UTF-8 or Big5, decided on the whole input
  kUtf8,     // EF BB BF
  kUtf16Le,  // FF FE
  kUtf16Be,  // FE FF
};

// The byte-order mark that `start` (the first bytes of an input, at least
// four when the input has four) begins with, and its length in bytes.
struct MarkFound {
  InputMark mark = InputMark::kNone;
  std::size_t size = 0;
};
[[nodiscard]] MarkFound FindInputMark(std::string_view start);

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
  // True while nothing fed so far is malformed (the last character may be
  // unfinished).
  bool Valid() const { return valid_; }

 private:
  bool valid_ = true;
  int pending_ = 0;           // continuation bytes still expected
  unsigned char low_ = 0x80;  // range of the next continuation byte
  unsigned char high_ = 0xBF;
};

// Decodes UTF-16 (little- or big-endian, without its mark) to UTF-8, fed in
// pieces of any size: a code unit or a surrogate pair may be split between
// two pieces. The one rule for a broken character (a lone surrogate, or an
// odd last byte): it becomes U+FFFD, so that no byte of the input is lost
// without a trace, and the decoder tells: Malformed(), FirstBrokenAt() for
// where it is, TakeBroken() for which U+FFFD it was. What a broken character
// means is the caller's to say: a class list notes the row, a distribution
// file or a table file is refused.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}
  // Appends the UTF-8 of every whole character of `bytes` (and of what was
  // left over from the piece before) to `out`.
  void Feed(std::string_view bytes, std::string& out);
  // Ends the input: an odd last byte or a high surrogate without its low half
  // becomes U+FFFD.
  void Finish(std::string& out);
  // True once a broken character was replaced.
  [[nodiscard]] bool Malformed() const { return malformed_; }
  // Where the U+FFFD of the first broken character begins in the `out` of
  // the call (Feed or Finish) that met it; meaningful once Malformed().
  [[nodiscard]] std::size_t FirstBrokenAt() const { return first_broken_at_; }
  // Takes the next `count` U+FFFD characters written, in order (those of the
  // input and those that replaced a broken character alike), for a reader
  // that counts them in the text it is handed. Returns true when one of them
  // replaced a broken character. What is taken is forgotten, so memory stays
  // within the replacements not yet taken.
  [[nodiscard]] bool TakeBroken(std::uint64_t count);

 private:
  void Unit(unsigned unit, std::string& out);
  // Writes U+FFFD for a broken character.
  void Broken(std::string& out);

  bool big_endian_;
  bool malformed_ = false;
  std::size_t first_broken_at_ = 0;
  int odd_byte_ = -1;                       // the first byte of a split code unit, or -1
  unsigned high_half_ = 0;                  // a high surrogate waiting for its low half, or 0
  std::uint64_t replacements_written_ = 0;  // U+FFFD written, of both kinds
  std::uint64_t replacements_taken_ = 0;
  std::deque<std::uint64_t> broken_;  // the numbers of those not yet taken that replaced one
};

// The encoding an input is read in.
enum class InputEncoding {
  kUtf8,
  kUtf16,
  kBig5,
};

// The one rule for the encoding of an input a person gives (a published
// table, a class list), fed in pieces of any size: a byte-order mark decides
// (UTF-8, or UTF-16 in either byte order; the mark itself is dropped); an
// input without one is UTF-8 when it is well-formed UTF-8 as a whole, and
// Big5 when it is not. The mark is looked for once the first three bytes have
// come (or at the end of a shorter input); until then Feed holds them back.
class InputDecoder {
 public:
  // The text of the next piece of bytes: UTF-16 decoded to UTF-8, any other
  // input as its bytes are (UTF-8, or Big5 not yet decoded). The view is
  // valid until the next call.
  [[nodiscard]] std::string_view Feed(std::string_view bytes);
  // Ends the input: the text still held back (a short input, the end of a
  // UTF-16 one).
  [[nodiscard]] std::string_view Finish();

  // True once the first bytes were looked at: a mark was found or there is
  // none.
  [[nodiscard]] bool Decided() const { return decided_; }
  // True once a byte-order mark was found, which settles the encoding.
  [[nodiscard]] bool Marked() const { return marked_; }
  // The encoding as far as the bytes fed tell: UTF-16 after its mark; Big5
  // once an input without a mark held a byte that is not UTF-8 (or, after
  // Finish, ended inside a character); UTF-8 otherwise.
  [[nodiscard]] InputEncoding Encoding() const;
  // True once a text whose mark settled its encoding broke it: a broken UTF-16
  // character (see Utf16Decoder), or after a UTF-8 mark a byte that is not
  // UTF-8.
  [[nodiscard]] bool Malformed() const;
  // For UTF-16: where the U+FFFD of the first broken character begins in the
  // text of the call that met it, and Utf16Decoder::TakeBroken. Another
  // input has no broken character: 0 and false.
  [[nodiscard]] std::size_t FirstBrokenAt() const;
  [[nodiscard]] bool TakeBroken(std::uint64_t count);

 private:
  // The first bytes: settles the encoding by their mark (none: UTF-8 or
  // Big5, which Finish tells), then decodes what follows the mark.
  std::string_view DecodeFirst(std::string_view start);
  // Bytes after the encoding is settled: UTF-16 decoded, others checked.
  std::string_view Decode(std::string_view bytes);
  bool WellFormedUtf8() const;

  bool decided_ = false;
  bool marked_ = false;
  bool finished_ = false;
  std::string head_;  // the first bytes, until there are enough to tell the mark
  Utf8Validator validator_;
  std::optional<Utf16Decoder> utf16_;
  std::string text_;  // what the last call decoded or held back
};

// UTF-8 text in the given encoding: unchanged for UTF-8, converted for Big5
// (iconv; code page 950 on Windows). Returns nullopt when a character has no
// Big5 form or the converter is not available.
[[nodiscard]] std::optional<std::string> EncodeUtf8As(std::string_view utf8, TextEncoding encoding);

// Text in the given encoding as UTF-8: unchanged for UTF-8, converted from
// Big5. Returns nullopt for a byte sequence that is not Big5 or when the
// converter is not available.
[[nodiscard]] std::optional<std::string> DecodeToUtf8(std::string_view text, TextEncoding encoding);

}  // namespace tesselin
