// The distribution file's name, read and written by one rule; what each of
// its fields holds; and the excerpt of a field that messages quote.

#include "core/distribution_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/import_texts.h"

namespace tesselin {
namespace {

TEST(DistributionFileNameTest, YearPartAndGroupText) {
  EXPECT_EQ(DistributionFileName("101", "商管群"), "101學年度原始成績(商管群).txt");
  EXPECT_EQ(DistributionFileName("0101", "商管群"), "101學年度原始成績(商管群).txt");
  EXPECT_EQ(DistributionFileName(" 101 ", "商管群"), "101學年度原始成績(商管群).txt");
  EXPECT_EQ(DistributionFileName("-5", "x"), "-5學年度原始成績(x).txt");
  EXPECT_EQ(DistributionFileName("0", "x"), "0學年度原始成績(x).txt");
  EXPECT_EQ(DistributionFileName("-0", "x"), "0學年度原始成績(x).txt");
  EXPECT_EQ(DistributionFileName("114.5", "x"), "114.5學年度原始成績(x).txt");
  EXPECT_EQ(DistributionFileName("1e2", "x"), "100學年度原始成績(x).txt");
  // The group text goes in unchanged, blanks and all.
  EXPECT_EQ(DistributionFileName("101", "商管群 "), "101學年度原始成績(商管群 ).txt");
  EXPECT_EQ(DistributionFileName("101", ""), "101學年度原始成績().txt");
  EXPECT_EQ(DistributionFileName("", "商管群"), std::nullopt);
  EXPECT_EQ(DistributionFileName("一百", "商管群"), std::nullopt);
}

TEST(DistributionFileNameTest, TheExampleIsANameTheRuleWrites) {
  EXPECT_EQ(ExampleDistributionFileName(), "114學年度原始成績(商管群).txt");
  EXPECT_TRUE(DataFileNamed(ExampleDistributionFileName()).has_value());
}

TEST(DistributionFileNameTest, GroupTextNeverLeavesTheFolder) {
  for (const std::string& group :
       std::vector<std::string>{"../x", "a/b", "a\\b", "C:x", std::string("a\0b", 3), "a\nb"}) {
    EXPECT_EQ(DistributionFileName("101", group), std::nullopt) << group;
  }
}

struct NameCase {
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }
  std::string label;
  std::string name;
  std::optional<std::string> year_part;  // nullopt: not a distribution file
  std::string group;
};

class DataFileNamedTest : public ::testing::TestWithParam<NameCase> {};

// A name is a distribution file's exactly when DistributionFileName gives it
// for the year part and group text it reads: so that an import of that
// group and year opens the file.
TEST_P(DataFileNamedTest, ReadsBackOnlyWhatTheNameRuleWrites) {
  const NameCase& c = GetParam();
  const std::optional<DataFile> file = DataFileNamed(c.name);
  ASSERT_EQ(file.has_value(), c.year_part.has_value()) << c.name;
  if (file) {
    EXPECT_EQ(file->year_part, *c.year_part);
    EXPECT_EQ(file->group, c.group);
    EXPECT_EQ(DistributionFileName(file->year_part, file->group), c.name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, DataFileNamedTest,
    ::testing::Values(
        NameCase{"sample", "114學年度原始成績(範例群).txt", "114", "範例群"},
        NameCase{"fractional_year", "114.5學年度原始成績(x).txt", "114.5", "x"},
        NameCase{"negative_year", "-5學年度原始成績(x).txt", "-5", "x"},
        NameCase{"empty_group", "114學年度原始成績().txt", "114", ""},
        NameCase{"group_with_blank", "114學年度原始成績(商管群 ).txt", "114", "商管群 "},
        // The group text is everything between the first "學年度原始成績(" and
        // the last ").txt".
        NameCase{"ending_inside_the_group", "114學年度原始成績(a).txt(b).txt", "114", "a).txt(b"},
        NameCase{"middle_inside_the_group", "114學年度原始成績(學年度原始成績(x).txt", "114",
                 "學年度原始成績(x"},
        // Year texts that no year part is written as.
        NameCase{"leading_zero", "0114學年度原始成績(x).txt", std::nullopt, ""},
        NameCase{"leading_blank", " 114學年度原始成績(x).txt", std::nullopt, ""},
        NameCase{"exponent", "1e2學年度原始成績(x).txt", std::nullopt, ""},
        NameCase{"negative_zero", "-0學年度原始成績(x).txt", std::nullopt, ""},
        NameCase{"no_year", "學年度原始成績(x).txt", std::nullopt, ""},
        NameCase{"year_in_words", "一百學年度原始成績(x).txt", std::nullopt, ""},
        // Group texts no name may hold, and other endings.
        NameCase{"colon", "114學年度原始成績(a:b).txt", std::nullopt, ""},
        NameCase{"backslash", "114學年度原始成績(a\\b).txt", std::nullopt, ""},
        NameCase{"upper_case_ending", "114學年度原始成績(x).TXT", std::nullopt, ""},
        NameCase{"no_ending", "114學年度原始成績(x)", std::nullopt, ""},
        NameCase{"further_ending", "114學年度原始成績(x).txt.bak", std::nullopt, ""},
        NameCase{"full_width_parentheses", "114學年度原始成績（x）.txt", std::nullopt, ""},
        NameCase{"no_closing_parenthesis", "114學年度原始成績(.txt", std::nullopt, ""}),
    [](const ::testing::TestParamInfo<NameCase>& param_info) { return param_info.param.label; });

struct FieldCase {
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field; }
  std::int64_t field;
  std::optional<RecordField> holds;
  std::string text;  // FieldMeaningText(field, 28)
};

class RecordFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Records of five fields in subject order, score 100 first; the import reads
// fields 1 to 505 only.
TEST_P(RecordFieldTest, FieldNumberTellsScoreAndSubject) {
  const FieldCase& c = GetParam();
  const std::optional<RecordField> holds = RecordFieldOf(c.field);
  ASSERT_EQ(holds.has_value(), c.holds.has_value());
  if (holds) {
    EXPECT_EQ(holds->score, c.holds->score);
    EXPECT_EQ(holds->subject, c.holds->subject);
  }
  EXPECT_EQ(FieldMeaningText(c.field, 28), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RecordFieldTest,
    ::testing::Values(FieldCase{1, RecordField{100, Subject::Chinese},
                                "第 1 個欄位（第 28 行），即 100 分的國文人數"},
                      FieldCase{5, RecordField{100, Subject::Specialty2},
                                "第 5 個欄位（第 28 行），即 100 分的專二人數"},
                      FieldCase{6, RecordField{99, Subject::Chinese},
                                "第 6 個欄位（第 28 行），即 99 分的國文人數"},
                      FieldCase{137, RecordField{73, Subject::English},
                                "第 137 個欄位（第 28 行），即 73 分的英文人數"},
                      FieldCase{504, RecordField{0, Subject::Specialty1},
                                "第 504 個欄位（第 28 行），即 0 分的專一人數"},
                      FieldCase{505, RecordField{0, Subject::Specialty2},
                                "第 505 個欄位（第 28 行），即 0 分的專二人數"},
                      FieldCase{506, std::nullopt, "第 506 個欄位（第 28 行）"},
                      FieldCase{0, std::nullopt, "第 0 個欄位（第 28 行）"},
                      FieldCase{-1, std::nullopt, "第 -1 個欄位（第 28 行）"}),
    [](const ::testing::TestParamInfo<FieldCase>& param_info) {
      const std::int64_t field = param_info.param.field;
      return (field < 0 ? "minus_" : "") + std::to_string(field < 0 ? -field : field);
    });

TEST(FieldExcerptTest, KeepsFortyBytesAtMostAndWholeCharacters) {
  const std::string forty(40, '7');
  EXPECT_EQ(FieldExcerpt(""), "");
  EXPECT_EQ(FieldExcerpt(forty), forty);
  EXPECT_EQ(FieldExcerpt(forty + "8"), forty);
  // 39 bytes and a character of three: the character does not fit.
  EXPECT_EQ(FieldExcerpt(std::string(39, 'a') + "國文"), std::string(39, 'a'));
  // 37 bytes and two characters of three: the first ends at byte 40 and is
  // kept.
  EXPECT_EQ(FieldExcerpt(std::string(37, 'a') + "國文"), std::string(37, 'a') + "國");
}

}  // namespace
}  // namespace tesselin
