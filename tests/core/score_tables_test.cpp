/*
 * Checks how the two years' distribution texts become cumulative tables, and what the tables hold
 * after an import fails. Records run from score 100 down to 0 with one field per subject, and for
 * a given score last year's record is handled before this year's. The DataFolder tests go through
 * ImportTables and real files in a scratch folder; the others feed texts through FieldReader
 * straight to ImportDistributionFiles or ReadDistributionFile. The two levels differ on failure:
 * ImportDistributionFiles leaves the entries it has already written, while ImportTables leaves the
 * caller's tables as they were.
 */
#include "core/score_tables.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/distribution_file.h"
#include "core/import.h"
#include "runtime/paths.h"
#include "tests/support/distribution_text.h"
#include "tests/support/scratch_folder.h"

namespace tesselin {
namespace {

using testing::Counts;
using testing::DistributionText;

// The worked example: scores 99, 98, 97 and 0 carry counts; all else is 0.
const Counts kExampleCounts = {
    {99, {2, 1, 0, 0, 0}}, {98, {0, 3, 0, 0, 0}}, {97, {3, 0, 4, 0, 0}}, {0, {0, 0, 0, 0, 7}}};

// scratch_ has to be declared before dir_, which is initialised from its path. An empty path fails
// the assertion in SetUp, and GoogleTest then skips the test body.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  void Write(const std::string& name, const std::string& content) {
    // A fatal assertion in a helper ends the helper but not the test that called it, so the test
    // goes on after a failed write and is still reported as failed.
    ASSERT_FALSE(::tesselin::testing::WriteBytes(dir_ / PathFromUtf8(name), content).empty())
        << name;
  }

  const ::tesselin::testing::ScratchFolder scratch_{"tesselin-core"};
  const std::filesystem::path dir_ = scratch_.Path();
};

// Chinese has 2 at score 99 and 3 at 97, so its entries are 2 at 99 and 98 and 5 from 97 down. The
// 7 of Specialty2 at score 0 appear in entry 0 alone and make its top score 0, which is not the
// same as the missing top score of Specialty1.
TEST_F(DataFolder, WorkedExampleBuildsTheTablesAndTopScores) {
  Write("1學年度原始成績(群).txt", DistributionText(kExampleCounts));
  Write("2學年度原始成績(群).txt", DistributionText(kExampleCounts));
  ScoreTables tables;
  const ImportResult result = ImportTables(dir_, "1", "2", "群", tables);
  ASSERT_TRUE(result.ok);
  const CumulativeTable& chinese = tables.Table(ExamYear::LastYear, Subject::Chinese);
  const CumulativeTable& english = tables.Table(ExamYear::LastYear, Subject::English);
  const CumulativeTable& math = tables.Table(ExamYear::LastYear, Subject::Math);
  const CumulativeTable& specialty2 = tables.Table(ExamYear::LastYear, Subject::Specialty2);
  struct Row {
    int entry;
    double chinese, english, math, specialty1, specialty2;
  };
  for (const Row& row : {Row{101, 0, 0, 0, 0, 0}, Row{100, 0, 0, 0, 0, 0}, Row{99, 2, 1, 0, 0, 0},
                         Row{98, 2, 4, 0, 0, 0}, Row{97, 5, 4, 4, 0, 0}, Row{50, 5, 4, 4, 0, 0},
                         Row{1, 5, 4, 4, 0, 0}, Row{0, 5, 4, 4, 0, 7}}) {
    const auto i = static_cast<std::size_t>(row.entry);
    EXPECT_EQ(chinese[i], row.chinese) << row.entry;
    EXPECT_EQ(english[i], row.english) << row.entry;
    EXPECT_EQ(math[i], row.math) << row.entry;
    EXPECT_EQ(tables.Table(ExamYear::LastYear, Subject::Specialty1)[i], row.specialty1)
        << row.entry;
    EXPECT_EQ(specialty2[i], row.specialty2) << row.entry;
  }
  const auto& last = result.top_scores[Index(ExamYear::LastYear)];
  EXPECT_EQ(last[0], 99);
  EXPECT_EQ(last[1], 99);
  EXPECT_EQ(last[2], 97);
  EXPECT_EQ(last[3], std::nullopt);  // all counts 0: its box is left as it was
  EXPECT_EQ(last[4], 0);
  EXPECT_EQ(tables.Year(ExamYear::ThisYear), tables.Year(ExamYear::LastYear));
}

TEST_F(DataFolder, AnyGroupingOfThe505FieldsGivesTheSameTables) {
  const std::string lines = DistributionText(kExampleCounts);
  std::string one_per_line = lines;
  std::replace(one_per_line.begin(), one_per_line.end(), ',', '\n');
  // Six fields a line: the records no longer match the lines.
  std::string six_per_line;
  // Counts separators, not lines: every sixth becomes a line end and the others commas. 101 scores
  // times 5 subjects make 505 fields, which do not divide evenly into lines of six.
  int count = 0;
  for (const char c : one_per_line) {
    if (c == '\n') {
      six_per_line += (++count % 6 == 0) ? "\r\n" : ",";
    } else {
      six_per_line += c;
    }
  }
  Write("1學年度原始成績(g).txt", lines);
  ScoreTables expected;
  ASSERT_TRUE(ImportTables(dir_, "1", "1", "g", expected).ok);
  // The third text goes on after field 505 with words that are no numbers; it still imports,
  // because nothing after that field is parsed.
  for (const std::string& text : {one_per_line, six_per_line, lines + "9,9,9,9,9\nnot read\n"}) {
    Write("2學年度原始成績(g).txt", text);
    ScoreTables tables;
    ASSERT_TRUE(ImportTables(dir_, "2", "2", "g", tables).ok);
    EXPECT_EQ(tables, expected);
  }
}

// Chinese adds up to -1.5 + 2 = 0.5 at entry 0, and its top score is 60 because -1.5 is not zero.
// Math has empty fields throughout, so it sums to 0 and has no top score.
TEST_F(DataFolder, EmptyFieldsCountZeroAndAnyNumberIsSummedAsItIs) {
  std::string text;
  for (int score = 100; score >= 0; --score) {
    if (score == 60) {
      text += "-1.5,0.25,,1e2,+3\n";
    } else if (score == 10) {
      text += "2,,,,0\n";
    } else {
      text += ",,,,\n";
    }
  }
  Write("1學年度原始成績(g).txt", text);
  ScoreTables tables;
  const ImportResult result = ImportTables(dir_, "1", "1", "g", tables);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(tables.Table(ExamYear::LastYear, Subject::Chinese)[60], -1.5);
  EXPECT_EQ(tables.Table(ExamYear::LastYear, Subject::Chinese)[0], 0.5);
  EXPECT_EQ(tables.Table(ExamYear::LastYear, Subject::English)[0], 0.25);
  EXPECT_EQ(tables.Table(ExamYear::LastYear, Subject::Specialty1)[0], 100);
  EXPECT_EQ(result.top_scores[0][0], 60);
  EXPECT_EQ(result.top_scores[0][2], std::nullopt);
}

// Every entry 0 to 100 of every table set to a mark, so that what an
// import rewrote can be told from what it left.
ScoreTables MarkedTables() {
  ScoreTables tables;
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      // Stops at 100 because entry 101 is the 0 that the sums start from; the failure test checks
      // that it stays 0.
      for (std::size_t i = 0; i <= 100; ++i) {
        tables.Table(year, subject)[i] = -7;
      }
    }
  }
  return tables;
}

// An import works downwards, so what it wrote is a run of entries from 100 down, plus perhaps part
// of the next one. A bound of 41 with k = 2 means entries 41 to 100 of every subject and entry 40
// of Chinese and English; 101 with k = 0 means nothing was written.
struct FailureCase {
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
  std::string name;
  std::string last_text;
  std::string this_text;
  ImportErrorKind kind;
  int file;
  // Entry s of a year's table is rewritten when s > last_rewritten_above or
  // (s == that bound and the subject comes before subjects_rewritten_at).
  int last_year_from;  // LastYear entries >= this are rewritten
  int last_year_at_k;  // ... and entry last_year_from - 1 of the first k subjects
  int this_year_from;
  int this_year_at_k;
};

class ImportFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Records of ones make entry s equal 101 - s: 1 at score 100, 61 at score 40. No such sum can be
// confused with the mark -7. The tail is added as it is, so it can be a record cut short.
std::string Records(int count, const std::string& tail = "") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "1,1,1,1,1\n";
  }
  return text + tail;
}

TEST_P(ImportFailureTest, LeavesExactlyTheEntriesWrittenBeforeTheFailure) {
  const FailureCase& c = GetParam();
  ScoreTables tables = MarkedTables();
  auto last = FieldReader::FromText(c.last_text);
  auto now = FieldReader::FromText(c.this_text);
  const std::optional<ImportFailure> failure = ImportDistributionFiles(*last, *now, tables);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, c.kind);
  EXPECT_EQ(failure->file, c.file);
  const auto check = [&](ExamYear year, int from, int at_k) {
    for (const Subject subject : kSubjects) {
      const CumulativeTable& table = tables.Table(year, subject);
      EXPECT_EQ(table[101], 0);
      for (int s = 0; s <= 100; ++s) {
        const bool rewritten =
            s >= from || (s == from - 1 && static_cast<int>(Index(subject)) < at_k);
        const double value = table[static_cast<std::size_t>(s)];
        if (rewritten) {
          EXPECT_EQ(value, 101 - s) << c.name << " year " << Index(year) << " subject "
                                    << Index(subject) << " entry " << s;
        } else {
          EXPECT_EQ(value, -7) << c.name << " year " << Index(year) << " subject " << Index(subject)
                               << " entry " << s;
        }
      }
    }
  };
  check(ExamYear::LastYear, c.last_year_from, c.last_year_at_k);
  check(ExamYear::ThisYear, c.this_year_from, c.this_year_at_k);
}

// Records(60) covers scores 100 to 41, so the tail is the record of score 40. A file that ends
// inside a record leaves nothing of it in the tables, but a bad number leaves the subjects before
// it written. With "1,1,1,1,nan" in file 2 those are four subjects of this year, and last year's
// entry 40 is already complete.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFailureTest,
    ::testing::Values(
        // File 1 ends inside the record of score 40: entries 41 to 100 of all
        // ten tables are rewritten, nothing of the broken record.
        FailureCase{"ShortLastYearFile", Records(60, "1,1,1"), Records(101),
                    ImportErrorKind::kEndOfFile, 1, 41, 0, 41, 0},
        // File 2 ends inside score 40: LastYear 40 to 100, ThisYear 41 to 100.
        FailureCase{"ShortThisYearFile", Records(101), Records(60, "1,1"),
                    ImportErrorKind::kEndOfFile, 2, 40, 0, 41, 0},
        // 504 fields: fails at score 0 with entries 1 to 100 rewritten.
        FailureCase{"LastYearFileOf504Fields", Records(100, "1,1,1,1"), Records(101),
                    ImportErrorKind::kEndOfFile, 1, 1, 0, 1, 0},
        FailureCase{"EmptyLastYearFile", "", Records(101), ImportErrorKind::kEndOfFile, 1, 101, 0,
                    101, 0},
        // The Math field of score 40 in file 1 is not a number: as a short
        // file 1, plus entry 40 of Chinese and English last year.
        FailureCase{"NotANumberInLastYearFile", Records(60, "1,1,x,1,1\n"), Records(101),
                    ImportErrorKind::kNotANumber, 1, 41, 2, 41, 0},
        FailureCase{"NotANumberInThisYearFile", Records(101), Records(60, "1,1,1,1,nan\n"),
                    ImportErrorKind::kNotANumber, 2, 40, 0, 41, 4},
        FailureCase{"NotANumberFirstField", Records(0, "inf,1,1,1,1\n"), Records(101),
                    ImportErrorKind::kNotANumber, 1, 101, 0, 101, 0},
        FailureCase{"NumberTooLargeForADouble", Records(60, "1,1e400,1,1,1\n"), Records(101),
                    ImportErrorKind::kNotANumber, 1, 41, 1, 41, 0},
        FailureCase{"OverlongField", Records(60, std::string(5000, '1')), Records(101),
                    ImportErrorKind::kFieldTooLong, 1, 41, 0, 41, 0}),
    [](const auto& param_info) { return param_info.param.name; });

// 1e308 + 1e308 goes beyond the largest double, about 1.8e308, although both fields are valid by
// themselves. It happens at score 99, whose Chinese field is the sixth of the file, counted from
// 1.
TEST(ImportDistributionFilesTest, ASumTooLargeForADoubleFails) {
  ScoreTables tables;
  auto last = FieldReader::FromText(Records(0, "1e308,0,0,0,0\n1e308,0,0,0,0\n") + Records(99));
  auto now = FieldReader::FromText(Records(101));
  const std::optional<ImportFailure> failure = ImportDistributionFiles(*last, *now, tables);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, ImportErrorKind::kOverflow);
  EXPECT_EQ(failure->score, 99);
  EXPECT_EQ(failure->field, 6);
}

// Three full records take 15 fields and scores 100 to 98. The text abc is the third field of the
// fourth line, hence field 18 at score 97. The blanks around 2 are accepted, or the failure would
// name field 17.
TEST(ImportDistributionFilesTest, FailureTellsWhereItHappened) {
  ScoreTables tables;
  auto last = FieldReader::FromText(Records(3, "1, 2 ,abc,4,5\n"));
  auto now = FieldReader::FromText(Records(101));
  const std::optional<ImportFailure> failure = ImportDistributionFiles(*last, *now, tables);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, ImportErrorKind::kNotANumber);
  EXPECT_EQ(failure->field, 18);
  EXPECT_EQ(failure->line, 4);
  EXPECT_EQ(failure->text, "abc");
  EXPECT_EQ(failure->score, 97);
}

TEST_F(DataFolder, FailedImportAfterASuccessfulOneLeavesTheTablesWhole) {
  Write("1學年度原始成績(g).txt", DistributionText(kExampleCounts));
  Write("2學年度原始成績(g).txt", DistributionText({{50, {9, 9, 9, 9, 9}}}));
  Write("3學年度原始成績(g).txt", Records(100, "1,1,1,1"));  // 504 fields
  std::filesystem::create_directory(dir_ / PathFromUtf8("4學年度原始成績(g).txt"));
  ScoreTables tables;
  ASSERT_TRUE(ImportTables(dir_, "1", "2", "g", tables).ok);
  const ScoreTables before = tables;
  struct Attempt {
    std::string last, now, group;
    ImportErrorKind kind;
  };
  // The bad file comes once as this year's and once as last year's, so a failure in either has to
  // leave the tables alone. Year 4 exists but is a folder, and no file has year 9. The blank in "g
  // " is kept and so names another file, while "../g" is refused as a group text.
  for (const Attempt& a : {Attempt{"1", "3", "g", ImportErrorKind::kEndOfFile},
                           Attempt{"3", "1", "g", ImportErrorKind::kEndOfFile},
                           Attempt{"1", "9", "g", ImportErrorKind::kCannotOpen},
                           Attempt{"9", "1", "g", ImportErrorKind::kCannotOpen},
                           Attempt{"1", "4", "g", ImportErrorKind::kCannotOpen},
                           Attempt{"", "2", "g", ImportErrorKind::kYearNotNumber},
                           Attempt{"1", "x", "g", ImportErrorKind::kYearNotNumber},
                           Attempt{"1", "2", "g ", ImportErrorKind::kCannotOpen},
                           Attempt{"1", "2", "../g", ImportErrorKind::kBadGroupText}}) {
    const ImportResult result = ImportTables(dir_, a.last, a.now, a.group, tables);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failure.kind, a.kind) << a.last << " " << a.now << " [" << a.group << "]";
    EXPECT_EQ(tables, before) << a.last << " " << a.now;
  }
  // A second successful import replaces the tables.
  ASSERT_TRUE(ImportTables(dir_, "2", "1", "g", tables).ok);
  // The same two files imported in swapped order have to give the same two halves, swapped.
  EXPECT_EQ(tables.Year(ExamYear::LastYear), before.Year(ExamYear::ThisYear));
  EXPECT_EQ(tables.Year(ExamYear::ThisYear), before.Year(ExamYear::LastYear));
}

TEST_F(DataFolder, TheFolderIsGivenNotTheCurrentDirectory) {
  Write("7學年度原始成績(g).txt", DistributionText(kExampleCounts));
  const auto cwd = std::filesystem::current_path();
  ScoreTables tables;
  // The year is taken as a number, so "07" finds the file of year 7. The import from cwd has to
  // fail, since the file was written to the scratch folder alone.
  EXPECT_TRUE(ImportTables(dir_, "07", "7", "g", tables).ok);
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_FALSE(ImportTables(cwd, "7", "7", "g", tables).ok);
}

struct TopCase {
  Counts counts;
  std::optional<int> chinese_top;
};

// With -2 at 80 and 2 at 20, entries 80 to 21 are -2 and those from 20 down are 0, so a search for
// a positive entry would find nothing; a non-zero one is what counts. A top score of 0 is a real
// answer, apart from std::nullopt.
TEST(TopScoreTest, HighestScoreWithANonZeroEntry) {
  for (const TopCase& c : {TopCase{{}, std::nullopt}, TopCase{{{0, {3, 0, 0, 0, 0}}}, 0},
                           TopCase{{{100, {1, 0, 0, 0, 0}}}, 100},
                           TopCase{{{80, {-2, 0, 0, 0, 0}}, {20, {2, 0, 0, 0, 0}}}, 80},
                           TopCase{{{57, {0.5, 0, 0, 0, 0}}}, 57}}) {
    YearTables tables{};
    auto reader = FieldReader::FromText(DistributionText(c.counts));
    ASSERT_EQ(ReadDistributionFile(*reader, tables), std::nullopt);
    EXPECT_EQ(TopScore(tables[0]), c.chinese_top);
  }
}

}  // namespace
}  // namespace tesselin
