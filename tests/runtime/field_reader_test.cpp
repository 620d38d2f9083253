/*
 * Checks how FieldReader splits text into fields, numbers them and tells which line each one began
 * on. The syntax cases are read to the end by one helper and compared as whole lists, while the
 * tests on numbering, line ends and errors call Next themselves, since they look at the Field or
 * the code after single calls. The last tests write their input into a scratch folder and go
 * through Open or OpenSayingWhy, which give a null reader when the path cannot be read as a file.
 */
#include "runtime/field_reader.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tesselin {
namespace {

// Reads every field of `text`, failing the test on anything but a clean end.
std::vector<std::string> AllFields(const std::string& text) {
  auto reader = FieldReader::FromText(text);
  std::vector<std::string> fields;
  Field field;
  FieldError error;
  // The same Field is handed to each call, so its text is copied out before the next call can
  // overwrite it. The code that ends the loop is kept, so that a failure halfway can be told from
  // a clean end.
  while ((error = reader->Next(field)) == FieldError::kNone) {
    fields.push_back(field.text);
  }
  // ASSERT macros return without a value and so cannot stand in a function that returns a vector.
  // EXPECT records the failure, and the caller still compares the fields read so far.
  EXPECT_EQ(error, FieldError::kEndOfFile);
  return fields;
}

struct SyntaxCase {
  friend void PrintTo(const SyntaxCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  std::string text;
  std::vector<std::string> fields;
};

class FieldSyntaxTest : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(FieldSyntaxTest, SplitsAsExpected) {
  EXPECT_EQ(AllFields(GetParam().text), GetParam().fields);
}

// Widens ASCII to two-byte units behind a byte order mark, with the zero byte after the character
// in little endian and before it in big endian: "1" becomes FF FE 31 00 or FE FF 00 31. Other
// characters would need a high byte that is not zero.
std::string Utf16(const std::string& ascii, bool little_endian) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : ascii) {
    if (little_endian) {
      out.push_back(c);
      out.push_back('\0');
    } else {
      out.push_back('\0');
      out.push_back(c);
    }
  }
  return out;
}

// A comma outside quotes stands between two fields, so "1," gives "1" and "", while a line end
// merely closes a field and "4\n" adds nothing after the 4. Blanks are trimmed outside quotes and
// kept inside, and text after a closing quote joins the field: "1" in quotes followed by 2 gives
// 12. Inputs holding zero bytes pass their length, as a plain literal would end at the first zero.
// Some literals are cut in two so that a hex escape does not swallow the digit after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldSyntaxTest,
    ::testing::Values(SyntaxCase{"Commas", "1,2,3", {"1", "2", "3"}},
                      SyntaxCase{"MixedLineEnds", "1\n2\r\n3\r4\n", {"1", "2", "3", "4"}},
                      SyntaxCase{"CommasAndLineEndsMix", "1,2\n3,4", {"1", "2", "3", "4"}},
                      SyntaxCase{"EmptyBetweenCommas", "1,,2", {"1", "", "2"}},
                      SyntaxCase{"CommaBeforeLineEnd", "1,2,\n3", {"1", "2", "", "3"}},
                      SyntaxCase{"CommaAtEnd", "1,", {"1", ""}},
                      SyntaxCase{"LoneComma", ",", {"", ""}},
                      SyntaxCase{"EmptyLineHoldsNoField", "1\n\n2", {"1", "2"}},
                      SyntaxCase{"BlankLineHoldsNoField", "1\n \t \r\n2\r\r3", {"1", "2", "3"}},
                      SyntaxCase{"BlanksTrimmed", " 1 ,\t2\t, 3 4 ", {"1", "2", "3 4"}},
                      SyntaxCase{"Quoted", "\"1\",\"a,b\", \" c \" ", {"1", "a,b", " c "}},
                      SyntaxCase{"QuotedAcrossLines", "\"a\nb\",2", {"a\nb", "2"}},
                      SyntaxCase{"TextAfterQuote", "\"1\"2,3", {"12", "3"}},
                      SyntaxCase{"EmptyQuoted", "\"\",1", {"", "1"}},
                      SyntaxCase{"Utf8ByteOrderMark",
                                 "\xEF\xBB\xBF"
                                 "5,6",
                                 {"5", "6"}},
                      SyntaxCase{"Utf16LittleEndian", Utf16("1,2\r\n3", true), {"1", "2", "3"}},
                      SyntaxCase{"Utf16BigEndian", Utf16("1,2\r\n3", false), {"1", "2", "3"}},
                      SyntaxCase{"Utf16NonAscii",
                                 std::string("\xFF\xFE\x0B\x57,\x00"
                                             "1\x00",
                                             8),
                                 {"國", "1"}},
                      SyntaxCase{
                          "NulIsText", std::string("1\0002,3", 5), {std::string("1\0002", 3), "3"}},
                      SyntaxCase{"Empty", "", {}}, SyntaxCase{"OnlyBlankLines", "\n  \n\r\n", {}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(FieldReaderTest, NumbersAndLinesOfFields) {
  auto reader = FieldReader::FromText("1\n2,3\n\n 4\r\n,");
  const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{1, 1}, {2, 2}, {3, 2},
                                                                       {4, 4}, {5, 5}, {6, 5}};
  for (const auto& [number, line] : expected) {
    Field field;
    ASSERT_EQ(reader->Next(field), FieldError::kNone);
    EXPECT_EQ(field.number, number);
    EXPECT_EQ(field.line, line);
  }
  Field field;
  EXPECT_EQ(reader->Next(field), FieldError::kEndOfFile);
  // The call that met the end does not count as a field read.
  EXPECT_EQ(reader->FieldsRead(), 6);
}

// Every line end reads alike: the same fields on the same lines, whether the
// lines end in LF, CR LF, a CR alone (old Mac text) or any mix, inside quotes
// and around blank lines too.
TEST(FieldReaderTest, EveryLineEndGivesTheSameFieldsOnTheSameLines) {
  // Written with '\n' for "a line end here".
  const std::string text = "1,2\n\n 3 ,\n\"a\nb\",4\n  \n5\n6,\"7\"\n";
  using Read = std::pair<std::string, std::int64_t>;  // a field's text and line
  // An error ends the list just as the end of the text does, and then shows up as a list shorter
  // than expected.
  const auto read = [](const std::string& source) {
    std::vector<Read> fields;
    auto reader = FieldReader::FromText(source);
    Field field;
    while (reader->Next(field) == FieldError::kNone) {
      // A line end inside quotes is kept as written: compared as one mark.
      std::string kept;
      for (std::size_t i = 0; i < field.text.size(); ++i) {
        // compare shortens its count at the end of the string, so a CR in last place is simply no
        // pair. For "a\r\nb" the pair yields one "|" and the extra step passes over the LF, giving
        // "a|b" as the other two line ends do.
        const bool crlf = field.text.compare(i, 2, "\r\n") == 0;
        kept += field.text[i] == '\r' || field.text[i] == '\n' ? "|" : field.text.substr(i, 1);
        i += crlf ? 1 : 0;
      }
      fields.emplace_back(kept, field.line);
    }
    return fields;
  };
  const std::vector<Read> expected = {{"1", 1}, {"2", 1}, {"3", 3}, {"", 3}, {"a|b", 4},
                                      {"4", 5}, {"5", 7}, {"6", 8}, {"7", 8}};
  const std::vector<std::string> ends = {"\n", "\r\n", "\r"};
  for (int form = 0; form < 4; ++form) {
    std::string source;
    // Advances in form 3 only, giving LF, CR LF, CR and so on. The CRs fall on the third and sixth
    // line ends, which text follows; a CR directly before an LF would merge two line ends into
    // one.
    int at = 0;
    for (const char c : text) {
      // Forms 0 to 2 use one line end throughout; form 3 takes them in turn.
      source += c == '\n' ? ends[static_cast<std::size_t>(form < 3 ? form : at++ % 3)]
                          : std::string(1, c);
    }
    EXPECT_EQ(read(source), expected) << "form " << form;
  }
}

TEST(FieldReaderTest, ReadingPastTheEndKeepsFailing) {
  auto reader = FieldReader::FromText("7");
  Field field;
  ASSERT_EQ(reader->Next(field), FieldError::kNone);
  EXPECT_EQ(reader->Next(field), FieldError::kEndOfFile);
  EXPECT_EQ(reader->Next(field), FieldError::kEndOfFile);
}

TEST(FieldReaderTest, OverlongFieldFailsWithoutBufferingIt) {
  auto reader = FieldReader::FromText("1," + std::string(kMaxFieldBytes + 1, '9') + ",2");
  Field field;
  ASSERT_EQ(reader->Next(field), FieldError::kNone);
  EXPECT_EQ(reader->Next(field), FieldError::kFieldTooLong);
  // The number of the failing field is set although the call failed, so a caller can name it.
  EXPECT_EQ(field.number, 2);
  EXPECT_LE(field.text.size(), kMaxFieldBytes);
  // The failure lasts: the reader does not skip ahead to the 2 behind the overlong field.
  EXPECT_EQ(reader->Next(field), FieldError::kFieldTooLong);
}

TEST(FieldReaderTest, FieldOfExactlyTheLimitIsRead) {
  EXPECT_EQ(AllFields(std::string(kMaxFieldBytes, '9')).at(0).size(), kMaxFieldBytes);
}

TEST(FieldReaderTest, BrokenUtf16Fails) {
  // A low surrogate with no high one before it.
  auto reader =
      FieldReader::FromText(std::string("\xFF\xFE"
                                        "1\x00,\x00\x00\xDC",
                                        8));
  Field field;
  FieldError error = FieldError::kNone;
  // Leaves open which call meets the bad unit, since a reader may hand out the 1 first or fail
  // while decoding ahead. Three calls are enough for a text with one comma.
  for (int i = 0; i < 3 && error == FieldError::kNone; ++i) {
    error = reader->Next(field);
  }
  EXPECT_EQ(error, FieldError::kBadEncoding);
}

class FieldReaderFileTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. With an empty dir_, the names built
  // from it would land in the current folder.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  const ::tesselin::testing::ScratchFolder scratch_{"tesselin-fields"};
  // Must stay below scratch_, because members are initialised in the order they are declared.
  const std::filesystem::path dir_ = scratch_.Path();
};

TEST_F(FieldReaderFileTest, MissingFileAndFolderCannotBeOpened) {
  EXPECT_EQ(FieldReader::Open(dir_ / "missing.txt"), nullptr);
  std::filesystem::create_directory(dir_ / "folder.txt");
  EXPECT_EQ(FieldReader::Open(dir_ / "folder.txt"), nullptr);
  // And each says why, as the system does.
  const FieldReader::Opened missing = FieldReader::OpenSayingWhy(dir_ / "missing.txt");
  EXPECT_EQ(missing.reader, nullptr);
  EXPECT_EQ(missing.error, std::errc::no_such_file_or_directory);
  const FieldReader::Opened folder = FieldReader::OpenSayingWhy(dir_ / "folder.txt");
  EXPECT_EQ(folder.reader, nullptr);
  EXPECT_EQ(folder.error, std::errc::is_a_directory);
  const FieldReader::Opened there =
      FieldReader::OpenSayingWhy(testing::WriteBytes(dir_ / "there.txt", "1"));
  EXPECT_NE(there.reader, nullptr);
  EXPECT_FALSE(there.error);
}

TEST_F(FieldReaderFileTest, TwoReadersOfOneFileHaveTheirOwnPositions) {
  const auto path = testing::WriteBytes(dir_ / "same.txt", "1,2\n3");
  auto first = FieldReader::Open(path);
  auto second = FieldReader::Open(path);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Field a;
  Field b;
  ASSERT_EQ(first->Next(a), FieldError::kNone);
  ASSERT_EQ(first->Next(a), FieldError::kNone);
  // With a shared position this call would give "3", the field after the two already read.
  ASSERT_EQ(second->Next(b), FieldError::kNone);
  EXPECT_EQ(a.text, "2");
  EXPECT_EQ(b.text, "1");
}

TEST_F(FieldReaderFileTest, ReadsAcrossBlockBoundaries) {
  // Enough fields that the reader must refill its buffer many times, with a
  // CR LF pair and a UTF-16 unit likely split between two blocks; and the
  // same lines ended by a CR alone.
  std::string text;
  std::string utf16 = "\xFF\xFE";
  // The lines grow from three bytes to seven and add up to 128890 bytes, or 257782 as UTF-16 with
  // its mark.
  for (int i = 0; i < 20000; ++i) {
    const std::string line = std::to_string(i) + "\r\n";
    text += line;
    for (const char c : line) {
      utf16.push_back(c);
      utf16.push_back('\0');
    }
  }
  std::string cr_only = text;
  std::erase(cr_only, '\n');
  for (const auto& [name, content] :
       {std::pair{"a.txt", text}, std::pair{"b.txt", utf16}, std::pair{"c.txt", cr_only}}) {
    auto reader = FieldReader::Open(testing::WriteBytes(dir_ / name, content));
    ASSERT_NE(reader, nullptr);
    Field field;
    for (int i = 0; i < 20000; ++i) {
      // Fatal checks stop at the first wrong field, where one slip could otherwise report
      // thousands.
      ASSERT_EQ(reader->Next(field), FieldError::kNone) << name << " field " << i;
      ASSERT_EQ(field.text, std::to_string(i)) << name;
      ASSERT_EQ(field.line, i + 1) << name;
    }
    EXPECT_EQ(reader->Next(field), FieldError::kEndOfFile) << name;
  }
}

}  // namespace
}  // namespace tesselin
