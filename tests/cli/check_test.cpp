// tesselin-cli check, run through the binary.

#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

using nlohmann::json;

// 505 fields, five to a line, all "0" but those given by (field number, text).
std::string FileOfZeros(const std::vector<std::pair<int, std::string>>& replaced) {
  std::vector<std::string> fields(505, "0");
  for (const auto& [number, text] : replaced) {
    fields[static_cast<std::size_t>(number - 1)] = text;
  }
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out += fields[i];
    out += (i % 5 == 4) ? "\n" : ",";
  }
  return out;
}

const std::string kImportExampleReport =
    "：可以匯入\n"
    "  國文：考生 5 人，最高分 99\n"
    "  英文：考生 4 人，最高分 99\n"
    "  數學：考生 4 人，最高分 97\n"
    "  專一：考生 0 人，沒有最高分\n"
    "  專二：考生 7 人，最高分 0\n";

TEST(CheckCommand, ReportsExamineesAndTopScoresOfEachSubject) {
  // The same 505 numbers, five to a line and one to a line.
  const std::string five_per_line = Fixture("1學年度原始成績(匯入例題群).txt");
  const std::string one_per_line = Fixture("2學年度原始成績(匯入例題群).txt");
  const auto result = RunCli({"check", five_per_line, one_per_line});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, five_per_line + kImportExampleReport + one_per_line + kImportExampleReport);
  EXPECT_EQ(result.err, "");
}

TEST(CheckCommand, JsonGivesOneObjectPerFileWithSubjectsInOrder) {
  const std::string example = Fixture("1學年度原始成績(匯入例題群).txt");
  const std::string rank_example = Fixture("2學年度原始成績(例題群).txt");
  const auto result = RunCli({"check", "--json", example, rank_example});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 2u);

  EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"file", "ok", "subjects"}));
  EXPECT_EQ(lines[0]["file"], example);
  EXPECT_EQ(lines[0]["ok"], true);
  const json expected_subjects = json::parse(R"([
      {"subject": "Chinese", "examinees": 5, "topScore": 99},
      {"subject": "English", "examinees": 4, "topScore": 99},
      {"subject": "Math", "examinees": 4, "topScore": 97},
      {"subject": "Specialty1", "examinees": 0, "topScore": null},
      {"subject": "Specialty2", "examinees": 7, "topScore": 0}])");
  EXPECT_EQ(lines[0]["subjects"], expected_subjects);
  // Whole counts are written as whole numbers.
  EXPECT_TRUE(lines[0]["subjects"][0]["examinees"].is_number_integer());

  EXPECT_EQ(lines[1]["file"], rank_example);
  for (const json& subject : lines[1]["subjects"]) {
    EXPECT_EQ(subject["examinees"], 120);
    EXPECT_EQ(subject["topScore"], 98);
  }
}

TEST(CheckCommand, FractionalAndNegativeCountsAreSummedAsTheyAre) {
  const auto folder = ScratchFolder("fractional");
  const std::string file =
      WriteFile(folder / "counts.txt", FileOfZeros({{6, "2.5"}, {11, "-1"}, {505, "0.25"}}));
  const auto result = RunCli({"check", "--json", file});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["subjects"][0]["examinees"], 1.5);
  EXPECT_EQ(lines[0]["subjects"][0]["topScore"], 99);
  EXPECT_EQ(lines[0]["subjects"][4]["examinees"], 0.25);
  EXPECT_EQ(lines[0]["subjects"][4]["topScore"], 0);
  const auto plain = RunCli({"check", file});
  EXPECT_NE(plain.out.find("  國文：考生 1.5 人，最高分 99\n"), std::string::npos) << plain.out;
}

TEST(CheckCommand, ReadsOnlyTheFirst505Fields) {
  const auto folder = ScratchFolder("extra");
  // Six fields to a line: the records do not follow the lines, and the rest
  // of the last lines is never read, not even the text that is no number.
  std::string six_per_line;
  for (int i = 1; i <= 510; ++i) {
    six_per_line += (i == 1 ? "4" : i > 505 ? "x" : "0") + std::string(i % 6 == 0 ? "\n" : ",");
  }
  const std::vector<std::string> files = {
      WriteFile(folder / "trailing.txt", FileOfZeros({{505, "2"}}) + "not,a,number\n"),
      WriteFile(folder / "six.txt", six_per_line),
  };
  const auto result = RunCli({"check", "--json", files[0], files[1]});
  EXPECT_EQ(result.exit_code, 0) << result.out;
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["subjects"][4]["examinees"], 2);
  EXPECT_EQ(lines[1]["subjects"][0]["examinees"], 4);
  EXPECT_EQ(lines[1]["subjects"][0]["topScore"], 100);
}

struct BrokenFile {
  std::string name;     // the test case
  std::string content;  // written to a scratch file; empty: `path` is used
  std::string path;
  std::string error;
  json field;
  json line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BrokenFile& broken, std::ostream* os) {
  *os << broken.name;
}

std::vector<BrokenFile> BrokenFiles() {
  const std::string long_field(5000, 'x');
  std::string one_per_line;
  for (int i = 1; i <= 505; ++i) {
    one_per_line += (i == 300 ? "x" : "0") + std::string("\n");
  }
  std::string blank_lines_crlf;
  for (int record = 1; record <= 101; ++record) {
    blank_lines_crlf += record == 10 ? "0,0,abc,0,0\r\n\r\n" : "0,0,0,0,0\r\n  \r\n";
  }
  return {
      {"NotANumber", "", Fixture("not_a_number_at_field_137_line_28.txt"),
       "第 137 個欄位（第 28 行），即 73 分的英文人數，「十二」不是數字", 137, 28},
      {"EndsEarly", "", Fixture("short_504_fields.txt"),
       "檔案在第 504 個欄位之後就結束了，資料檔需要 505 個欄位（100 分到 0 分，每個分數 5 科）",
       nullptr, nullptr},
      {"Empty", "", Fixture("empty.txt"),
       "檔案中沒有任何欄位，資料檔需要 505 個欄位（100 分到 0 分，每個分數 5 科）", nullptr,
       nullptr},
      {"Missing", "", Fixture("no_such_file.txt"),
       "無法開啟檔案（檔案不存在、無法讀取，或不是一般檔案）", nullptr, nullptr},
      {"Folder", "", FixturesDir(), "無法開啟檔案（檔案不存在、無法讀取，或不是一般檔案）", nullptr,
       nullptr},
      {"OnePerLine", one_per_line, "",
       "第 300 個欄位（第 300 行），即 41 分的專二人數，「x」不是數字", 300, 300},
      {"BlankLinesAndCrLf", blank_lines_crlf, "",
       "第 48 個欄位（第 19 行），即 91 分的數學人數，「abc」不是數字", 48, 19},
      {"TooLong", "0,0,0,0,0\n0,0,0,0,0\n0,0,0,0,0\n" + long_field + ",0\n", "",
       "第 16 個欄位（第 4 行），即 97 分的國文人數，欄位超過 4096 個位元組，開頭是「" +
           std::string(40, 'x') + "」",
       16, 4},
      {"Overflow", FileOfZeros({{1, "1e308"}, {6, "1.7e308"}}), "",
       "第 6 個欄位（第 2 行），即 99 分的國文人數，「1.7e308」使累計人數超出數值範圍", 6, 2},
      // Bytes that are not UTF-8 are shown as U+FFFD, so the output stays valid text.
      {"BinaryField", FileOfZeros({{2, "\x80\xff"}}), "",
       "第 2 個欄位（第 1 行），即 100 分的英文人數，「\xEF\xBF\xBD\xEF\xBF\xBD」不是數字", 2, 1},
  };
}

class CheckBrokenFile : public ::testing::TestWithParam<BrokenFile> {
 protected:
  std::string PathOf(const BrokenFile& broken) {
    if (broken.content.empty()) {
      return broken.path;
    }
    return WriteFile(ScratchFolder("broken_" + broken.name) / "file.txt", broken.content);
  }
};

TEST_P(CheckBrokenFile, PlainTellsWhereAndWhy) {
  const BrokenFile& broken = GetParam();
  const std::string path = PathOf(broken);
  const auto result = RunCli({"check", path});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, path + "：無法匯入，" + broken.error + "\n");
}

TEST_P(CheckBrokenFile, JsonTellsWhereAndWhy) {
  const BrokenFile& broken = GetParam();
  const std::string path = PathOf(broken);
  const auto result = RunCli({"check", "--json", path});
  EXPECT_EQ(result.exit_code, 1);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"error", "field", "file", "line", "ok"}));
  EXPECT_EQ(lines[0]["file"], path);
  EXPECT_EQ(lines[0]["ok"], false);
  EXPECT_EQ(lines[0]["error"], broken.error);
  EXPECT_EQ(lines[0]["field"], broken.field);
  EXPECT_EQ(lines[0]["line"], broken.line);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckBrokenFile, ::testing::ValuesIn(BrokenFiles()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(CheckCommand, OneBadFileAmongGoodOnesFailsTheWholeCheck) {
  const std::string good = Fixture("1學年度原始成績(例題群).txt");
  const std::string bad = Fixture("short_504_fields.txt");
  const auto result = RunCli({"check", "--json", good, bad, good});
  EXPECT_EQ(result.exit_code, 1);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["ok"], true);
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[1]["file"], bad);
  EXPECT_EQ(lines[2]["ok"], true);
}

TEST(CheckCommand, FileNameThatIsNotUtf8StillGivesValidJson) {
  const std::string path = (ScratchFolder("name") / "bad\xff.txt").string();
  const auto result = RunCli({"check", "--json", path});
  EXPECT_EQ(result.exit_code, 1);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["file"], path.substr(0, path.size() - 5) + "\xEF\xBF\xBD.txt");
}

TEST(CheckCommand, NamesWithBlanksAndChineseOpen) {
  const auto folder = ScratchFolder("names");
  const std::string path = WriteFile(folder / "去年 資料.txt", FileOfZeros({{505, "3"}}));
  const auto result = RunCli({"check", "--json", path});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["subjects"][4]["examinees"], 3);
}

TEST(CheckCommand, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"check"},
      {"check", "--no-such-option", Fixture("empty.txt")},
      {},
      {"no-such-command"},
  };
  for (const auto& args : cases) {
    const auto result = RunCli(args);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(result.err, "") << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace tesselin::cli
