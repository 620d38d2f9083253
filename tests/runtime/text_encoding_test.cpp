// The encoding rules in-process, as tables of cases: the byte-order marks,
// the UTF-8 check fed whole and a byte at a time, the UTF-16 decoder with
// its one policy for a broken character, the decision of an input's
// encoding, and text made safe to show.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

// `size` is the length of the mark in bytes and is 0 with kNone. Two bytes of the three-byte UTF-8
// mark, EF BB, count as no mark at all, not as a shorter one.
struct MarkCase {
  const char* name;
  std::string bytes;
  InputMark mark;
  std::size_t size;
};

class InputMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(InputMarks, NameTheEncodingAndTheirLength) {
  const MarkFound found = FindInputMark(GetParam().bytes);
  EXPECT_EQ(found.mark, GetParam().mark);
  EXPECT_EQ(found.size, GetParam().size);
}

// A literal is split where a hex digit follows a hex escape, since the escape would take it in:
// "\xBFa" is one number, not the byte BF and the letter a. The row names end up in test names, so
// they must be unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InputMarks,
                         ::testing::Values(MarkCase{"utf8",
                                                    "\xEF\xBB\xBF"
                                                    "a",
                                                    InputMark::kUtf8, 3},
                                           MarkCase{"utf16le",
                                                    "\xFF\xFE"
                                                    "a\0",
                                                    InputMark::kUtf16Le, 2},
                                           MarkCase{"utf16be",
                                                    "\xFE\xFF"
                                                    "\0a",
                                                    InputMark::kUtf16Be, 2},
                                           MarkCase{"none", "abc", InputMark::kNone, 0},
                                           MarkCase{"cut_utf8_mark", "\xEF\xBB", InputMark::kNone,
                                                    0},
                                           MarkCase{"empty", "", InputMark::kNone, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool well_formed;
};

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

// A validator carries its state from one Feed to the next, so each run needs its own. In the
// second run 國 (E5 9C 8B) arrives in three calls. Complete is asked after the last byte because E5
// 9C is a fault only if nothing follows.
TEST_P(Utf8Check, WholeOrAByteAtATime) {
  Utf8Validator whole;
  whole.Feed(GetParam().bytes);
  EXPECT_EQ(whole.Complete(), GetParam().well_formed);
  Utf8Validator bytes;
  for (const char c : GetParam().bytes) {
    // The view points at the loop's copy of the byte, which is gone after this turn, so Feed may
    // keep the value but not the view.
    bytes.Feed(std::string_view(&c, 1));
  }
  EXPECT_EQ(bytes.Complete(), GetParam().well_formed);
}

// The bad rows break different rules: C0 AF spells U+002F in two bytes where one is enough, ED A0
// 80 would be the surrogate U+D800, F4 90 80 80 would be U+110000, just past the last code point,
// and B0 cannot start a character.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Check,
                         ::testing::Values(Utf8Case{"ascii_longer_than_a_word",
                                                    "0123456789abcdef,87.5\r\n", true},
                                           Utf8Case{"chinese", "國文", true},
                                           Utf8Case{"four_bytes", "\xF0\x9F\x98\x80", true},
                                           Utf8Case{"big5_of_guo", "\xB0\xEA", false},
                                           Utf8Case{"overlong_slash", "\xC0\xAF", false},
                                           Utf8Case{"surrogate", "\xED\xA0\x80", false},
                                           Utf8Case{"above_10ffff", "\xF4\x90\x80\x80", false},
                                           Utf8Case{"stray_continuation", "a\x80", false},
                                           Utf8Case{"cut_at_the_end", "\xE5\x9C", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// `malformed` stands apart from the text because U+FFFD in the output proves nothing: the input
// may hold that character itself, as in the last row, and is then well formed.
struct Utf16Case {
  const char* name;
  std::string bytes;  // little-endian, without a mark
  std::string utf8;
  bool malformed;
};

class Utf16Decoding : public ::testing::TestWithParam<Utf16Case> {};

// A broken character becomes U+FFFD and is told, however the bytes come.
TEST_P(Utf16Decoding, WholeOrAByteAtATime) {
  for (const bool byte_at_a_time : {false, true}) {
    Utf16Decoder decoder(/*big_endian=*/false);
    std::string out;
    if (byte_at_a_time) {
      for (const char c : GetParam().bytes) {
        decoder.Feed(std::string_view(&c, 1), out);
      }
    } else {
      decoder.Feed(GetParam().bytes, out);
    }
    // A high half or a single byte left waiting may still be completed by the next Feed, so only
    // Finish can turn it into U+FFFD. The output is therefore compared after it.
    decoder.Finish(out);
    EXPECT_EQ(out, GetParam().utf8) << byte_at_a_time;
    EXPECT_EQ(decoder.Malformed(), GetParam().malformed) << byte_at_a_time;
  }
}

// The explicit lengths keep the zero bytes, at which a string made from a bare literal would stop.
// In "pair", 3D D8 00 DE is D83D DE00, so 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600. In "lone_high"
// the unit after the half is an ordinary letter and must survive; only the half is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Decoding,
    ::testing::Values(
        Utf16Case{"ascii", std::string("a\0,\0", 4), "a,", false},
        Utf16Case{"chinese", std::string("\x0B\x57", 2), "\xE5\x9C\x8B", false},
        Utf16Case{"pair", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80", false},
        Utf16Case{"lone_high",
                  std::string("\x3D\xD8"
                              "a\0",
                              4),
                  "\xEF\xBF\xBD"
                  "a",
                  true},
        Utf16Case{"lone_low", std::string("\x00\xDE", 2), "\xEF\xBF\xBD", true},
        Utf16Case{"high_at_the_end", std::string("a\0\x3D\xD8", 4), "a\xEF\xBF\xBD", true},
        Utf16Case{"odd_last_byte", std::string("a\0b", 3), "a\xEF\xBF\xBD", true},
        Utf16Case{"replacement_in_the_text", std::string("\xFD\xFF", 2), "\xEF\xBF\xBD", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// TakeBroken tells which U+FFFD replaced a broken character, in order.
TEST(Utf16Decoding, TakeBrokenTellsWhichReplacementWasBroken) {
  Utf16Decoder decoder(false);
  std::string out;
  decoder.Feed(std::string("\xFD\xFF\x00\xDE", 4), out);  // U+FFFD, then a lone low half
  // The order of these calls matters, as each one moves past the replacements it asks about. The
  // first U+FFFD was in the input and the second stands for the lone half, so the same call gives
  // false, then true. Asking about none gives false, even after a broken character.
  EXPECT_FALSE(decoder.TakeBroken(1));
  EXPECT_TRUE(decoder.TakeBroken(1));
  EXPECT_FALSE(decoder.TakeBroken(0));
}

// With kBig5 `text` is the input bytes unchanged: the decoder names the encoding but does not
// translate it.
struct DecodedCase {
  const char* name;
  std::string bytes;
  std::string text;  // what Feed and Finish give, joined
  InputEncoding encoding;
  bool marked;
  bool malformed;
};

class InputDecoding : public ::testing::TestWithParam<DecodedCase> {};

// The one decision of an input's encoding, fed whole and a byte at a time.
TEST_P(InputDecoding, DecidesByTheMarkElseByTheWholeText) {
  // One more than the size gives a single piece with everything in it, and a step above zero even
  // for the empty row. Pieces of two cut the UTF-8 mark after its second byte.
  for (const std::size_t piece : {GetParam().bytes.size() + 1, std::size_t{1}, std::size_t{2}}) {
    InputDecoder decoder;
    std::string text;
    const std::string_view bytes = GetParam().bytes;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      text += decoder.Feed(bytes.substr(at, piece));
    }
    // Finish settles what is still open: "a", E5, 9C could be the start of good UTF-8 until the
    // input ends, and only then becomes Big5. The empty row never reaches Feed, so Finish alone
    // decides it.
    text += decoder.Finish();
    EXPECT_TRUE(decoder.Decided());
    EXPECT_EQ(text, GetParam().text) << "pieces of " << piece;
    EXPECT_EQ(decoder.Encoding(), GetParam().encoding) << "pieces of " << piece;
    EXPECT_EQ(decoder.Marked(), GetParam().marked) << "pieces of " << piece;
    EXPECT_EQ(decoder.Malformed(), GetParam().malformed) << "pieces of " << piece;
  }
}

// A mark settles the encoding for good and is left out of the text. A4 A4 after a UTF-8 mark stays
// UTF-8, is told as malformed and passes through unchanged, while without a mark the same bytes
// make the input Big5 and not malformed. Broken UTF-16 is replaced by U+FFFD instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputDecoding,
    ::testing::Values(
        DecodedCase{"utf8", "分數,1\n", "分數,1\n", InputEncoding::kUtf8, false, false},
        DecodedCase{"utf8_mark", "\xEF\xBB\xBF分", "分", InputEncoding::kUtf8, true, false},
        DecodedCase{"utf16le",
                    std::string("\xFF\xFE\x06\x52"
                                "a\0",
                                6),
                    "分a", InputEncoding::kUtf16, true, false},
        DecodedCase{"utf16be", std::string("\xFE\xFF\x52\x06\0a", 6), "分a", InputEncoding::kUtf16,
                    true, false},
        DecodedCase{"big5", "1,\xA4\xA4\n", "1,\xA4\xA4\n", InputEncoding::kBig5, false, false},
        DecodedCase{"ends_inside_a_character", "a\xE5\x9C", "a\xE5\x9C", InputEncoding::kBig5,
                    false, false},
        DecodedCase{"utf8_mark_then_not_utf8", "\xEF\xBB\xBF\xA4\xA4", "\xA4\xA4",
                    InputEncoding::kUtf8, true, true},
        DecodedCase{"utf16_lone_surrogate", std::string("\xFF\xFE\x00\xDC", 4), "\xEF\xBF\xBD",
                    InputEncoding::kUtf16, true, true},
        DecodedCase{"utf16_odd_last_byte",
                    std::string("\xFF\xFE"
                                "a\0b",
                                5),
                    "a\xEF\xBF\xBD", InputEncoding::kUtf16, true, true},
        DecodedCase{"two_bytes", "ab", "ab", InputEncoding::kUtf8, false, false},
        DecodedCase{"mark_alone", "\xFF\xFE", "", InputEncoding::kUtf16, true, false},
        DecodedCase{"empty", "", "", InputEncoding::kUtf8, false, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct ShownCase {
  const char* name;
  std::string text;
  std::string shown;
};

class ShownText : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownText, KeepsTextAndReplacesWhatCannotBeShown) {
  EXPECT_EQ(DisplayText(GetParam().text), GetParam().shown);
}

// Replacement goes byte by byte: the escape row loses only 1B and keeps "[31m", and the cut
// sequence E5 9C gives two U+FFFD, not one. A line feed counts as a control character here and is
// replaced too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownText,
    ::testing::Values(ShownCase{"plain", "王小明.csv", "王小明.csv"},
                      ShownCase{"escape", "a\x1B[31mb", "a\xEF\xBF\xBD[31mb"},
                      ShownCase{"delete", "a\x7F", "a\xEF\xBF\xBD"},
                      ShownCase{"line_feed", "a\nb",
                                "a\xEF\xBF\xBD"
                                "b"},
                      ShownCase{"big5_bytes", "\xB0\xEA", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      ShownCase{"cut_sequence", "\xE5\x9C", "\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tesselin
