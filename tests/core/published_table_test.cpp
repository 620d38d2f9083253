// Reading counts from published tables and writing the distribution file.

#include "core/published_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/published_table/data_file_from_tables.h"
#include "core/score_tables.h"
#include "runtime/field_reader.h"

namespace tesselin {
namespace {

// Up to 2^53 a double holds each whole number exactly. 2^53 + 1 has no double of its own, so
// counts and totals beyond this limit could silently be off by one.
constexpr double kTwoTo53 = 9007199254740992.0;

// A table with a header line and one line per score from 100 down to 0, each
// cell from `cell(score, column)`.
PublishedTable TableOf(const std::vector<std::string>& header,
                       const std::function<std::string(int, std::size_t)>& cell) {
  PublishedTable table;
  table.name = "t.csv";
  TableRow header_row;
  header_row.line = 1;
  for (const std::string& caption : header) {
    header_row.Append(caption);
  }
  table.Append(header_row);
  for (int score = 100; score >= 0; --score) {
    TableRow row;
    row.line = static_cast<std::int64_t>(table.rows.size() + 1);
    row.Append(std::to_string(score));
    // Column 0 is the score and already filled, so `cell` is asked for columns from 1 on. Subject
    // k is in column k + 1.
    for (std::size_t c = 1; c < header.size(); ++c) {
      row.Append(cell(score, c));
    }
    table.Append(row);
  }
  return table;
}

// These captions name the subjects but do not say whether the counts are per score or cumulative,
// so the declared CountKind, or the numbers themselves, must settle it.
const std::vector<std::string> kFiveSubjects = {"分數", "國文", "英文", "數學", "專一", "專二"};

// The round trip: counts are written by DistributionText(), read by ReadDistributionFile(), and
// must give the same tables as TablesOf() makes directly from the counts.
TEST(DistributionText, ReadsBackThroughTheImportToTheTablesItWasBuiltFrom) {
  std::vector<ScoreCounts> cases;
  cases.push_back(ScoreCounts{});
  ScoreCounts varied{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    for (std::size_t s = 0; s < kRecordCount; ++s) {
      // No two subjects have the same count at the same score, since their difference, a multiple
      // of 11 up to 44, is never divisible by 23. Swapped columns would therefore show up in the
      // comparison.
      varied[k][s] = static_cast<double>((s * 37 + k * 11) % 23);
    }
  }
  cases.push_back(varied);
  ScoreCounts largest{};
  largest[0][57] = kTwoTo53;  // the largest total that stays exact
  // The total of 2^53 is reached here by adding 1 at the far end of the scores, so summing has to
  // be exact in its last step too.
  largest[4][100] = kTwoTo53 - 1;
  largest[4][0] = 1;
  cases.push_back(largest);
  for (const ScoreCounts& counts : cases) {
    const std::string text = DistributionText(counts);
    YearTables read{};
    const std::unique_ptr<FieldReader> reader = FieldReader::FromText(text);
    // An empty optional means that the file was read without a problem.
    EXPECT_FALSE(ReadDistributionFile(*reader, read).has_value());
    EXPECT_EQ(read, TablesOf(counts));
  }
  // Entry 0 counts the examinees with score 0 or more, which is the subject's total, though the
  // examinees themselves have score 57.
  EXPECT_EQ(TablesOf(largest)[0][0], kTwoTo53);
  EXPECT_EQ(TablesOf(largest)[4][0], kTwoTo53);
  // The first line is score 100 with the subjects in order, and the largest count is written with
  // its 16 digits and no exponent. The 27 characters are 24 for that line, its newline and the
  // start of the next.
  EXPECT_EQ(DistributionText(largest).substr(0, 27), "0,0,0,0,9007199254740991\n0,");
}

// A column that does not say what it counts, and that could be either, is
// refused with the remedy of declaring it, which the caller words: the
// sentence names no option of any caller.
TEST(CountsFromTables, LeavesTheDeclarationOfAnUnsaidColumnToTheCaller) {
  const std::vector<std::string> header = {"分數", "國文", "英文", "數學", "專一", "專二"};
  // The same number at each score fits both readings: five examinees per score, or a cumulative
  // count that never grows. Only a declaration can decide.
  const PublishedTable flat = TableOf(header, [](int, std::size_t) { return "5"; });
  const CountsResult unsaid = CountsFromTables({flat}, CountKind::kUnknown);
  ASSERT_FALSE(unsaid.ok);
  EXPECT_EQ(unsaid.problem.remedy, TableRemedy::kDeclareCountKind);
  EXPECT_TRUE(unsaid.problem.message.ends_with("：請把標題寫成「國文人數」或「國文累計人數」"))
      << unsaid.problem.message;
  EXPECT_EQ(unsaid.problem.message.find("--"), std::string::npos);
  EXPECT_TRUE(CountsFromTables({flat}, CountKind::kPerScore).ok);

  // The cell "x" cannot be read as a count whatever is declared, so the refusal must not suggest a
  // declaration as the remedy.
  const PublishedTable twice =
      TableOf(header, [](int score, std::size_t) { return score == 57 ? "x" : "1"; });
  const CountsResult refused = CountsFromTables({twice}, CountKind::kPerScore);
  ASSERT_FALSE(refused.ok);
  EXPECT_EQ(refused.problem.remedy, TableRemedy::kNone);
}

TEST(CountsFromTables, ReadsCellsAsUsersWriteThem) {
  struct Case {
    std::string cell;   // the 國文 count of score 57
    double count;       // what it reads as; -1: refused
    std::string error;  // the message when refused
  };
  // The other scores of the column add 51 * 1 + 49 * 2 = 149 examinees. With 9007199254740791,
  // which is 2^53 - 201, the total is 2^53 - 52 and still exact. Commas are accepted only where
  // they part groups of three digits, and a lone "-" counts as an empty cell, not as a bad number.
  const std::vector<Case> cases = {
      {"12", 12, ""},
      {" 12 ", 12, ""},
      {"1,234", 1234, ""},
      {"12,345,678", 12345678, ""},
      {"12.0", 12, ""},
      {"+7", 7, ""},
      {"007", 7, ""},
      {"-0", 0, ""},
      {"9007199254740791", 9007199254740791.0, ""},
      {"1e3", -1, "57 分的國文人數「1e3」要寫成一般的整數"},
      {"9007199254740992", -1, "57 分的國文人數「9007199254740992」太大"},
      {"4503599627370495.5", -1, "57 分的國文人數「4503599627370495.5」不是整數"},
      {"-3", -1, "57 分的國文人數「-3」是負數"},
      {"99999999999999999999", -1, "57 分的國文人數「99999999999999999999」太大"},
      {"1,23", -1, "57 分的國文人數「1,23」不是數字"},
      {"12,3456", -1, "57 分的國文人數「12,3456」不是數字"},
      {"9007199254740993", -1, "57 分的國文人數「9007199254740993」太大"},
      {"-", -1, "57 分的國文人數是空的；沒有考生的分數請填 0"},
      {"0.5", -1, "57 分的國文人數「0.5」不是整數"},
  };
  for (const Case& c : cases) {
    // Only the 國文 cell of score 57 varies. The rest hold 1 for even scores and 2 for odd ones.
    const PublishedTable table = TableOf(kFiveSubjects, [&](int score, std::size_t column) {
      return column == 1 && score == 57 ? c.cell : std::string(score % 2 == 0 ? "1" : "2");
    });
    const CountsResult result = CountsFromTables({table}, CountKind::kPerScore);
    EXPECT_EQ(result.ok, c.count >= 0) << c.cell;
    if (result.ok) {
      EXPECT_EQ(result.counts[0][57], c.count) << c.cell;
      // -0.0 equals 0.0, so the comparison above would let a negative zero from "-0" pass; the
      // sign has to be checked by itself.
      EXPECT_FALSE(std::signbit(result.counts[0][57])) << c.cell;
      // The next subject's cell on the same line must keep its own value, 2 because 57 is odd.
      EXPECT_EQ(result.counts[1][57], 2) << c.cell;
    } else {
      EXPECT_EQ(result.problem.message, c.error);
      EXPECT_EQ(result.problem.line, 45);
      EXPECT_EQ(result.problem.table, "t.csv");
    }
  }
}

TEST(CountsFromTables, TakesEveryCountBelow2To53) {
  // The only examinees of 國文 have score 57, so the total is the count.
  struct Case {
    std::string cell;
    double count;  // -1: refused as too large
  };
  // The limit goes by value, not by length: leading zeros and ".00" make a longer text but not a
  // larger count. The last two are 2^64 - 1 and 2^64, which in 64-bit arithmetic would be the
  // largest value and a wrap to 0.
  const std::vector<Case> cases = {
      {"9007199254740990", kTwoTo53 - 2},
      {"9007199254740991", kTwoTo53 - 1},
      {"9,007,199,254,740,991", kTwoTo53 - 1},
      {"0009007199254740991.00", kTwoTo53 - 1},
      {"900719925474099", 900719925474099.0},
      {"9007199254740992", -1},
      {"18446744073709551615", -1},
      {"18446744073709551616", -1},
  };
  for (const Case& c : cases) {
    const PublishedTable table = TableOf(kFiveSubjects, [&](int score, std::size_t column) {
      // Zeros elsewhere keep the total equal to the one count, so a refusal comes from the cell
      // and not from the sum.
      return column == 1 && score == 57 ? c.cell : std::string("0");
    });
    const CountsResult result = CountsFromTables({table}, CountKind::kPerScore);
    EXPECT_EQ(result.ok, c.count >= 0) << c.cell << result.problem.message;
    if (result.ok) {
      EXPECT_EQ(result.counts[0][57], c.count) << c.cell;
      // The count must also survive the summing into cumulative tables unchanged.
      EXPECT_EQ(TablesOf(result.counts)[0][0], c.count) << c.cell;
    } else {
      EXPECT_EQ(result.problem.message, "57 分的國文人數「" + c.cell + "」太大");
    }
  }
}

TEST(CountsFromTables, RefusesATotalThatIsNoLongerExact) {
  // Column 3 is 數學. Scores 100 and 99 each hold 2^52, so the total is exactly 2^53, which is still
  // allowed as a total though not as a single cell.
  const PublishedTable table = TableOf(kFiveSubjects, [](int score, std::size_t column) {
    return column == 3 && score >= 99 ? std::string("4503599627370496") : std::string("0");
  });
  // 2^52 + 2^52 is exact; one more examinee would not be.
  CountsResult result = CountsFromTables({table}, CountKind::kPerScore);
  EXPECT_TRUE(result.ok);
  // Added in doubles, 2^53 + 1 rounds back to 2^53, so the plain sum would look just like the
  // accepted one above. The refusal must notice the lost examinee.
  const PublishedTable more = TableOf(kFiveSubjects, [](int score, std::size_t column) {
    return column == 3 && score >= 99 ? std::string("4503599627370496")
                                      : std::string(column == 3 && score == 0 ? "1" : "0");
  });
  result = CountsFromTables({more}, CountKind::kPerScore);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.problem.message, "數學的人數總和超過 9007199254740992");
}

TEST(CountsFromTables, RecognisesHeaders) {
  struct Case {
    std::vector<std::string> header;
    CountKind declared;
    bool ok;
  };
  // The counts fall somewhere, so a column that does not say is per score.
  const std::vector<Case> cases = {
      {{"原始分數", "Chinese", "ENGLISH", "Maths", "專業(一)", "專業科目（二）"},
       CountKind::kUnknown,
       true},
      {{"Score", "國文 人數", "英文人數", "數學人數", "專一人數", "專二人數"},
       CountKind::kUnknown,
       true},
      {{"分數", "國文", "英文", "數學", "專一", "專二", "國文百分比", "備註"},
       CountKind::kUnknown,
       true},
      {{"分數", "國文", "英文", "數學", "專一", "專二", "國英合計"}, CountKind::kUnknown, true},
      // Declared cumulative, these columns rise: refused.
      {{"分數", "國文", "英文", "數學", "專一", "專二"}, CountKind::kCumulative, false},
      {{"級分", "國文", "英文", "數學", "專一", "專二"}, CountKind::kUnknown, false},
  };
  for (const Case& c : cases) {
    const PublishedTable table = TableOf(c.header, [](int score, std::size_t column) {
      // A cumulative count cannot fall as the scores go down, and these do: the first subject has
      // 703 % 11 = 10 at score 100 and 696 % 11 = 3 at 99. That lets unsaid columns be read per
      // score.
      return std::to_string((score * 7 + static_cast<int>(column) * 3) % 11);
    });
    const CountsResult result = CountsFromTables({table}, c.declared);
    EXPECT_EQ(result.ok, c.ok) << ::testing::PrintToString(c.header) << result.problem.message;
    if (result.ok) {
      for (std::size_t k = 0; k < kSubjectCount; ++k) {
        // Column k + 1 enters the formula, so a subject matched to another column would give a
        // different number. Extra columns such as percentages, remarks or sums of subjects must
        // not be taken for a subject.
        EXPECT_EQ(result.counts[k][57], (57 * 7 + static_cast<int>(k + 1) * 3) % 11);
      }
    }
  }
}

TEST(CountsFromTables, AColumnThatDoesNotSayIsReadPerScoreOnlyWhenItCannotBeCumulative) {
  struct Case {
    std::string name;
    std::function<int(int)> count;  // the 國文 count of a score
    std::int64_t refused_line;      // -1: read per score; otherwise the line named
  };
  // Line 2 holds score 100, line 45 score 57, line 102 score 0.
  const std::vector<Case> cases = {
      {"LargestAt100", [](int score) { return score; }, -1},
      {"LargestAt50", [](int score) { return 50 - std::abs(score - 50); }, -1},
      {"LargestAt3FallingThrice", [](int score) { return score <= 3 ? 10 + score : 0; }, -1},
      {"CumulativeNeverFalls", [](int score) { return 100 - score; }, 0},
      {"AllZero", [](int) { return 0; }, 0},
      {"CumulativeWithASlipAt57", [](int score) { return score == 57 ? 1 : 100 - score; }, 45},
      {"CumulativeWithASlipAt0", [](int score) { return score == 0 ? 98 : 100 - score; }, 102},
      {"CumulativeWithAnExtraDigitAt57", [](int score) { return score == 57 ? 430 : 100 - score; },
       46},
      {"CumulativeWithTwoSlips",
       [](int score) { return score == 57 || score == 20 ? 0 : 100 - score; }, 45},
      {"TiedAt0AndFalling", [](int score) { return score == 0 || score == 60 ? 5 : 1; }, 43},
  };
  // The refused columns have their largest count at score 0 or fall no more than once, so they may
  // be cumulative with a slip. The accepted ones have a larger count above score 0 and fall at
  // least three times.
  for (const Case& c : cases) {
    const PublishedTable table = TableOf(kFiveSubjects, [&](int score, std::size_t column) {
      // The other subjects hold the score itself, which falls on each line, so a refusal can come
      // from 國文 alone.
      return std::to_string(column == 1 ? c.count(score) : score);
    });
    const CountsResult result = CountsFromTables({table}, CountKind::kUnknown);
    EXPECT_EQ(result.ok, c.refused_line < 0) << c.name << result.problem.message;
    if (result.ok) {
      EXPECT_EQ(result.counts[0][57], c.count(57)) << c.name;
      EXPECT_EQ(result.counts[0][0], c.count(0)) << c.name;
    } else {
      EXPECT_EQ(result.problem.line, c.refused_line) << c.name;
      EXPECT_TRUE(result.problem.message.starts_with("國文的人數欄（「國文」）沒有說"))
          << c.name << result.problem.message;
    }
    // Declared, the column is read as declared.
    const CountsResult per_score = CountsFromTables({table}, CountKind::kPerScore);
    // A declaration is taken at its word: even a column that looks cumulative is accepted per
    // score, and its numbers are kept as they stand.
    EXPECT_TRUE(per_score.ok) << c.name;
    EXPECT_EQ(per_score.counts[0][57], c.count(57)) << c.name;
  }
}

// count_kind_unsaid is set only if a declaration would turn the refusal into a file. A cell that
// cannot be read, or a caption that already says cumulative over numbers that fall, is refused
// without asking.
TEST(BuildDataFile, AsksForTheCountKindOnlyWhenDeclaringItWouldGiveAFile) {
  struct Case {
    std::string name;
    std::string chinese_header;
    std::function<std::string(int)> chinese;  // the 國文 cell of a score
    CountKind declared;
    bool ok;
    bool unsaid;          // count_kind_unsaid
    std::string problem;  // the start of the refusal
  };
  const auto per_score = [](int score) { return std::to_string(score % 7); };
  // Grows from 0 at score 100 to 100 at score 0, so it can be read either way; both declarations
  // are accepted below.
  const auto cumulative = [](int score) { return std::to_string(100 - score); };
  const std::vector<Case> cases = {
      {"PerScore", "國文", per_score, CountKind::kUnknown, true, false, ""},
      {"NeverFallsUnsaid", "國文", cumulative, CountKind::kUnknown, false, true,
       "t.csv：國文的人數欄（「國文」）沒有說"},
      {"NeverFallsDeclaredCumulative", "國文", cumulative, CountKind::kCumulative, true, false, ""},
      {"NeverFallsDeclaredPerScore", "國文", cumulative, CountKind::kPerScore, true, false, ""},
      {"SlipUnsaid", "國文",
       [](int score) { return score == 57 ? "1" : std::to_string(100 - score); },
       CountKind::kUnknown, false, true, "t.csv 第 45 行：國文的人數欄"},
      {"UnsaidAndAScoreTwice", "國文",
       [](int score) { return score == 57 ? "x" : std::to_string(100 - score); },
       CountKind::kUnknown, false, false, "t.csv 第 45 行："},
      {"CumulativeHeaderThatFalls", "國文累計人數",
       [](int score) { return score == 57 ? "1" : std::to_string(100 - score); },
       CountKind::kUnknown, false, false, "t.csv 第 45 行："},
  };
  for (const Case& c : cases) {
    // The other subjects say that they count per score.
    const std::vector<std::string> header = {"分數",     c.chinese_header, "英文人數",
                                             "數學人數", "專一人數",       "專二人數"};
    const PublishedTable table = TableOf(header, [&](int score, std::size_t column) {
      // The caption of 國文 and its cells are the only things that vary between cases; score % 5 is
      // a harmless count for subjects that already say how they count.
      return column == 1 ? c.chinese(score) : std::to_string(score % 5);
    });
    const DataFileFromTables built = BuildDataFile({table}, c.declared);
    EXPECT_EQ(built.ok, c.ok) << c.name << built.problem;
    EXPECT_EQ(built.count_kind_unsaid, c.unsaid) << c.name;
    // The message starts with the table's name, and with its line when one is known. For accepted
    // cases the expected start is empty and matches anything, hence the separate check below that
    // there is no problem.
    EXPECT_TRUE(built.problem.starts_with(c.problem)) << c.name << built.problem;
    if (c.ok) {
      // The text and the tables must be those of the direct way through CountsFromTables(), so
      // building a file cannot drift from reading the counts.
      const CountsResult counts = CountsFromTables({table}, c.declared);
      EXPECT_EQ(built.text, DistributionText(counts.counts)) << c.name;
      EXPECT_EQ(built.tables, TablesOf(counts.counts)) << c.name;
      EXPECT_TRUE(built.problem.empty()) << c.name;
    }
  }
}

// No value means that the year and the group can name a file. The year needs ordinary digits, so
// the Chinese numerals 一一四 are refused, and a slash in the group would act as a path separator.
TEST(DataFileNameProblem, SaysWhyAYearAndGroupNameNoFile) {
  EXPECT_EQ(DataFileNameProblem("114", "商管群"), std::nullopt);
  EXPECT_EQ(DataFileNameProblem("一一四", "商管群"), "年度「一一四」不是數字");
  EXPECT_EQ(DataFileNameProblem("114", "商/管群"), "學群名稱含有不能用在檔名中的字元");
}

}  // namespace
}  // namespace tesselin
