// tesselin-cli table, through its binary: every row is what convert gives for
// that whole score, and the three forms hold the same numbers.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

// `args` holds the options that table and convert both take, without the subcommand, so that one
// case can drive both. `name` becomes part of the test's name, where GoogleTest accepts only
// letters, digits and underscores, and no duplicates.
struct GroupCase {
  std::string name;
  std::vector<std::string> args;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroupCase; without it a failing parameter is shown as raw bytes.
void PrintTo(const GroupCase& group_case, std::ostream* out) {
  *out << group_case.name;
}

const GroupCase kSample = {"sample", {"--group", "範例群", "--last", "114", "--this", "115"}};

// An empty `form` asks for the plain table. It must add no argument at all, as an empty string
// would still reach the program as one.
std::vector<std::string> TableArgs(const GroupCase& group, const std::string& form) {
  std::vector<std::string> args = {"table"};
  args.insert(args.end(), group.args.begin(), group.args.end());
  if (!form.empty()) {
    args.push_back(form);
  }
  return args;
}

// ASSERT_EQ works only in functions that return void, so a bad exit status is recorded and the
// function goes on. If the output is not JSON, parse throws, which fails the calling test.
nlohmann::json TableJson(const GroupCase& group) {
  const ProcessResult result = RunCli(TableArgs(group, "--json"));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  return nlohmann::json::parse(result.out);
}

class TableRows : public ::testing::TestWithParam<GroupCase> {};

// The process itself on a few scores: every row of every score is checked
// in-process against the same conversion (equivalence_table_test).
TEST_P(TableRows, RowsAreWhatConvertGivesForThatScore) {
  const nlohmann::json table = TableJson(GetParam());
  const nlohmann::json& rows = table["rows"];
  ASSERT_EQ(rows.size(), 101u);
  // These rows are the scores 100, 57 and 0: both ends of the table and one between, for example
  // 100 - 43 = 57.
  for (const std::size_t i : {std::size_t{0}, std::size_t{43}, std::size_t{100}}) {
    const nlohmann::json& row = rows[i];
    const int score = 100 - static_cast<int>(i);
    EXPECT_EQ(row["score"], score);
    const std::string text = std::to_string(score);
    // A row gives all five subjects at one score, so convert gets that score five times; row 43 is
    // compared with the scores 57,57,57,57,57.
    const nlohmann::json convert = ConvertJson(GetParam().args, {text, text, text, text, text});
    // ConvertJson returns null after a run that failed and has already recorded why, so the test
    // stops before it looks up keys.
    ASSERT_FALSE(convert.is_null());
    EXPECT_EQ(row["lower"], convert["lower"]) << score;
    EXPECT_EQ(row["upper"], convert["upper"]) << score;
    // A subject without a grade point is null on both sides, and two JSON nulls compare equal.
    EXPECT_EQ(row["gradePoint"], convert["gradePoints"]["thisYear"]) << score;
  }
}

// The import example gives last year as "01", so convert and table must both find the data of a
// year written with a leading zero.
INSTANTIATE_TEST_SUITE_P(Groups, TableRows,
                         ::testing::Values(kSample,
                                           GroupCase{"rank_example",
                                                     {"--group", "例題群", "--last", "1", "--this",
                                                      "2", "--data-dir", FixturesDir()}},
                                           GroupCase{"import_example",
                                                     {"--group", "匯入例題群", "--last", "01",
                                                      "--this", "2", "--data-dir", FixturesDir()}}),
                         [](const ::testing::TestParamInfo<GroupCase>& param_info) {
                           return param_info.param.name;
                         });

// The years come back in a plain form and not as typed: "01" is reported as "1" and "2.0" as "2".
TEST(TableJson, NamesTheGroupAndTheYearParts) {
  const nlohmann::json table = TableJson(
      {"years",
       {"--group", "例題群", "--last", "01", "--this", "2.0", "--data-dir", FixturesDir()}});
  EXPECT_EQ(table["group"], "例題群");
  EXPECT_EQ(table["lastYear"], "1");
  EXPECT_EQ(table["thisYear"], "2");
}

// The CSV: a byte-order mark, the header in Traditional Chinese, CRLF line
// ends, and the numbers of the JSON form (an empty field where there is no
// band).
TEST(TableCsv, HoldsTheJsonNumbersForExcel) {
  const nlohmann::json table = TableJson(kSample);
  const ProcessResult result = RunCli(TableArgs(kSample, "--csv"));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  ASSERT_TRUE(result.out.starts_with("\xEF\xBB\xBF"));
  // The mark's three bytes are dropped first, or they would be part of the first caption.
  // Splitting at CRLF also checks the line ends: lines that ended in a bare LF would run together
  // and the count would be wrong.
  const std::vector<std::string> lines = SplitLines(result.out.substr(3), "\r\n");
  // One header and 101 scores; the CRLF after the last row adds no line, as SplitLines leaves out
  // an empty last one.
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0],
            "分數,國文下限,國文上限,國文級分,英文下限,英文上限,英文級分,數學下限,數學上限,數學級分,"
            "專一下限,專一上限,專一級分,專二下限,專二上限,專二級分");
  for (std::size_t i = 0; i < 101; ++i) {
    const nlohmann::json& row = table["rows"][i];
    std::vector<std::string> expected = {std::to_string(row["score"].get<int>())};
    for (std::size_t k = 0; k < 5; ++k) {
      expected.push_back(std::to_string(row["lower"][k].get<int>()));
      expected.push_back(std::to_string(row["upper"][k].get<int>()));
      const nlohmann::json& point = row["gradePoint"][k];
      // SplitCommas keeps empty pieces, at the end of the line too, so a subject without a grade
      // point still takes up its field.
      expected.push_back(point.is_null() ? "" : std::to_string(point.get<int>()));
    }
    EXPECT_EQ(SplitCommas(lines[i + 1]), expected);
  }
}

// The display width of UTF-8 text on a terminal or a printed page: a CJK
// character (three bytes) takes two columns.
std::size_t DisplayWidth(const std::string& line) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    // The first byte of a character gives its length, so the text must be valid UTF-8 and `i` must
    // always land on a first byte. "100 國文" is 10 bytes long but 3 + 1 + 2 × 2 = 8 columns wide.
    // Characters of four bytes also count as two columns.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    width += length >= 3 ? 2 : 1;
    i += length;
  }
  return width;
}

// The plain form: two pages of at most 60 lines and 84 columns, each with the
// header, the rows in order from 100 to 0, with the JSON form's numbers.
TEST(TablePlain, TwoPrintablePagesWithTheSameNumbers) {
  const nlohmann::json table = TableJson(kSample);
  const ProcessResult result = RunCli(TableArgs(kSample, ""));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // A form feed separates the pages; one after the last page would not count as a third, since
  // SplitLines drops an empty end.
  const std::vector<std::string> pages = SplitLines(result.out, "\f");
  ASSERT_EQ(pages.size(), 2u);
  std::vector<std::string> data_lines;
  for (const std::string& page : pages) {
    const std::vector<std::string> lines = SplitLines(page);
    EXPECT_LE(lines.size(), 60u);
    EXPECT_NE(page.find("下限 上限 級分"), std::string::npos);
    for (const std::string& line : lines) {
      EXPECT_LE(DisplayWidth(line), 84u) << line;
      // Only lines whose first visible character is a digit are rows. Both pages add to one list,
      // so the check below also covers the order across the page break.
      const std::size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') {
        data_lines.push_back(line);
      }
    }
  }
  ASSERT_EQ(data_lines.size(), 101u);
  for (std::size_t i = 0; i < 101; ++i) {
    const nlohmann::json& row = table["rows"][i];
    std::istringstream fields(data_lines[i]);
    std::string score;
    fields >> score;
    EXPECT_EQ(score, std::to_string(row["score"].get<int>()));
    for (std::size_t k = 0; k < 5; ++k) {
      // Read as text, because a grade point can be "-", which would put the stream into a failed
      // state if it were read as a number.
      std::string lower, upper, point;
      fields >> lower >> upper >> point;
      EXPECT_EQ(lower, std::to_string(row["lower"][k].get<int>())) << data_lines[i];
      EXPECT_EQ(upper, std::to_string(row["upper"][k].get<int>())) << data_lines[i];
      const nlohmann::json& expected = row["gradePoint"][k];
      EXPECT_EQ(point, expected.is_null() ? "-" : std::to_string(expected.get<int>()));
    }
  }
}

TEST(TableExitStatus, TableOfCommandLines) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Status 1 goes with years or a folder for which no data is found, and 2 with a command line
  // that is refused: two forms at once, or no --last. The empty messages match any error text, so
  // those cases check the status alone.
  const std::vector<Case> cases = {
      {{"table", "--group", "範例群", "--last", "114", "--this", "115"}, 0, ""},
      {{"table", "--group", "範例群", "--last", "113", "--this", "115"}, 1, "請輸入正確學群及年度"},
      {{"table", "--group", "範例群", "--last", "114", "--this", "115", "--data-dir",
        "/nonexistent"},
       1,
       "請輸入正確學群及年度"},
      {{"table", "--group", "範例群", "--last", "114", "--this", "115", "--csv", "--json"}, 2, ""},
      {{"table", "--group", "範例群", "--this", "115"}, 2, ""},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_code, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tesselin::testing
