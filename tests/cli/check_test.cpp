// tesselin-cli check, run through the binary.

#include <string>
#include <vector>

#include "runtime/paths.h"
#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

using nlohmann::json;

// 505 fields, five to a line, all "0" but those given by (field number, text).
std::string FileOfZeros(const std::vector<std::pair<int, std::string>>& replaced) {
  std::vector<std::string> fields(505, "0");
  for (const auto& [number, text] : replaced) {
    // Field numbers start at 1, as in the command's messages. Nothing checks them here, so each
    // must lie between 1 and 505.
    fields[static_cast<std::size_t>(number - 1)] = text;
  }
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out += fields[i];
    // 505 is a multiple of 5, so the text ends with a line end and a test can append more lines to
    // it.
    out += (i % 5 == 4) ? "\n" : ",";
  }
  return out;
}

// The report as it follows directly after the file's path. 專一 and 專二 are easy to mix up: no
// examinees means there is no top score, while 7 examinees who all scored 0 give a top score of 0.
const std::string kImportExampleReport =
    "：可以匯入\n"
    "  國文：考生 5 人，最高分 99\n"
    "  英文：考生 4 人，最高分 99\n"
    "  數學：考生 4 人，最高分 97\n"
    "  專一：考生 0 人，沒有最高分\n"
    "  專二：考生 7 人，最高分 0\n"
    "  注意：專一沒有考生：每個分數的人數都是 0\n";

TEST(CheckCommand, ReportsExamineesAndTopScoresOfEachSubject) {
  // The same 505 numbers, five to a line and one to a line.
  const std::string five_per_line = FixtureFile("1學年度原始成績(匯入例題群).txt");
  const std::string one_per_line = FixtureFile("2學年度原始成績(匯入例題群).txt");
  const auto result = RunCli({"check", five_per_line, one_per_line});
  EXPECT_EQ(result.exit_code, 0);
  // The same report twice shows that a line end separates fields just as a comma does. The reports
  // must also come in the order of the arguments.
  EXPECT_EQ(result.out, five_per_line + kImportExampleReport + one_per_line + kImportExampleReport);
  EXPECT_EQ(result.err, "");
}

TEST(CheckCommand, JsonGivesOneObjectPerFileWithSubjectsInOrder) {
  const std::string example = FixtureFile("1學年度原始成績(匯入例題群).txt");
  const std::string rank_example = FixtureFile("2學年度原始成績(例題群).txt");
  const auto result = RunCli({"check", "--json", example, rank_example});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 2u);

  // json keeps the members of an object sorted by key, so the expected names have to be listed
  // alphabetically, not in the order they were written.
  EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"file", "ok", "subjects", "warnings"}));
  EXPECT_EQ(lines[0]["file"], example);
  EXPECT_EQ(lines[0]["ok"], true);
  // A subject without examinees has topScore null, which keeps it apart from Specialty2, whose top
  // score really is 0.
  const json expected_subjects = json::parse(R"([
      {"subject": "Chinese", "examinees": 5, "topScore": 99},
      {"subject": "English", "examinees": 4, "topScore": 99},
      {"subject": "Math", "examinees": 4, "topScore": 97},
      {"subject": "Specialty1", "examinees": 0, "topScore": null},
      {"subject": "Specialty2", "examinees": 7, "topScore": 0}])");
  // Comparing arrays also checks the order of the subjects. json treats 5 and 5.0 as equal, so
  // this alone cannot tell whether a count was written as a whole number.
  EXPECT_EQ(lines[0]["subjects"], expected_subjects);
  // Whole counts are written as whole numbers.
  EXPECT_TRUE(lines[0]["subjects"][0]["examinees"].is_number_integer());

  EXPECT_EQ(lines[1]["file"], rank_example);
  for (const json& subject : lines[1]["subjects"]) {
    EXPECT_EQ(subject["examinees"], 120);
    EXPECT_EQ(subject["topScore"], 98);
  }
}

// Fields 6 and 11 are the Chinese counts at 99 and 98, so the sum is 2.5 - 1 = 1.5 and the top
// score stays 99. Field 505 is the Specialty2 count at 0, which gives 0.25 examinees and a top
// score of 0.
TEST(CheckCommand, FractionalAndNegativeCountsAreSummedAsTheyAre) {
  const auto folder = TestFolder("fractional");
  const std::string file = PathToUtf8(
      WriteBytes(folder / "counts.txt", FileOfZeros({{6, "2.5"}, {11, "-1"}, {505, "0.25"}})));
  const auto result = RunCli({"check", "--json", file});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["subjects"][0]["examinees"], 1.5);
  EXPECT_EQ(lines[0]["subjects"][0]["topScore"], 99);
  EXPECT_EQ(lines[0]["subjects"][4]["examinees"], 0.25);
  EXPECT_EQ(lines[0]["subjects"][4]["topScore"], 0);
  const auto plain = RunCli({"check", file});
  // The plain report must print the fraction as well, without rounding it or padding it with
  // zeros.
  EXPECT_NE(plain.out.find("  國文：考生 1.5 人，最高分 99\n"), std::string::npos) << plain.out;
}

TEST(CheckCommand, ReadsOnlyTheFirst505Fields) {
  const auto folder = TestFolder("extra");
  // Six fields to a line: the records do not follow the lines, and the rest
  // of the last lines is never read, not even the text that is no number.
  std::string six_per_line;
  for (int i = 1; i <= 510; ++i) {
    six_per_line += (i == 1 ? "4" : i > 505 ? "x" : "0") + std::string(i % 6 == 0 ? "\n" : ",");
  }
  const std::vector<std::string> files = {
      PathToUtf8(WriteBytes(folder / "trailing.txt", FileOfZeros({{505, "2"}}) + "not,a,number\n")),
      PathToUtf8(WriteBytes(folder / "six.txt", six_per_line)),
  };
  const auto result = RunCli({"check", "--json", files[0], files[1]});
  // Surplus fields do not make a file fail here; only --strict turns a warning into a failing
  // status.
  EXPECT_EQ(result.exit_code, 0) << result.out;
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["subjects"][4]["examinees"], 2);
  // The 4 in field 1 is the Chinese count at 100, so it must survive the odd line length as 4
  // examinees with a top score of 100.
  EXPECT_EQ(lines[1]["subjects"][0]["examinees"], 4);
  EXPECT_EQ(lines[1]["subjects"][0]["topScore"], 100);
}

// One file that check must refuse, with the exact message and position expected. Both the plain
// and the JSON test run on each case, and `name` also becomes part of the test's name and of its
// scratch folder.
struct BrokenFile {
  std::string name;     // the test case
  std::string content;  // written to a scratch file; empty: `path` is used
  std::string path;
  // The message without the path and the "cannot import" words that come before it in plain
  // output; in JSON it is the whole "error" value.
  std::string error;
  // `field` and `line` are json rather than int so that they can be null when the failure has no
  // single field to point at, such as a file that ends early or cannot be opened.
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
    // With one field to a line the field number and the line number agree. Field 300 is (300 - 1)
    // / 5 = 59 scores below 100, so 41, and the last of the five subjects.
    one_per_line += (i == 300 ? "x" : "0") + std::string("\n");
  }
  std::string blank_lines_crlf;
  for (int record = 1; record <= 101; ++record) {
    blank_lines_crlf += record == 10 ? "0,0,abc,0,0\r\n\r\n" : "0,0,0,0,0\r\n  \r\n";
  }
  return {
      {"NotANumber", "", FixtureFile("not_a_number_at_field_137_line_28.txt"),
       "第 137 個欄位（第 28 行），即 73 分的英文人數，「十二」不是數字", 137, 28},
      {"EndsEarly", "", FixtureFile("short_504_fields.txt"),
       "檔案在第 504 個欄位之後就結束了，資料檔需要 505 個欄位（100 分到 0 分，每個分數 5 科）",
       nullptr, nullptr},
      {"Empty", "", FixtureFile("empty.txt"),
       "檔案中沒有任何欄位，資料檔需要 505 個欄位（100 分到 0 分，每個分數 5 科）", nullptr,
       nullptr},
      {"Missing", "", FixtureFile("no_such_file.txt"), "無法開啟檔案（No such file or directory）",
       nullptr, nullptr},
      {"Folder", "", FixturesDir(), "無法開啟檔案（Is a directory）", nullptr, nullptr},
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

// The file a case of a table names: its `path`, or, when it has `content`,
// a scratch file of its own (in the folder `kind` + its name) holding it.
template <typename Case>
std::string CaseFile(const Case& c, const std::string& kind) {
  if (c.content.empty()) {
    return c.path;
  }
  // `kind` keeps the folders of the two case tables apart even if both have a case of the same
  // name.
  return PathToUtf8(WriteBytes(TestFolder(kind + c.name) / "file.txt", c.content));
}

// Joins the case table to the tests below. PathOf creates the scratch file if the case needs one,
// so each test calls it once and keeps the result for its comparison.
class CheckBrokenFile : public ::testing::TestWithParam<BrokenFile> {
 protected:
  std::string PathOf(const BrokenFile& broken) { return CaseFile(broken, "broken_"); }
};

TEST_P(CheckBrokenFile, PlainTellsWhereAndWhy) {
  const BrokenFile& broken = GetParam();
  const std::string path = PathOf(broken);
  const auto result = RunCli({"check", path});
  EXPECT_EQ(result.exit_code, 1);
  // The whole output is compared, so these files may produce neither a partial report nor a
  // warning after the error.
  EXPECT_EQ(result.out, path + "：無法匯入，" + broken.error + "\n");
}

TEST_P(CheckBrokenFile, JsonTellsWhereAndWhy) {
  const BrokenFile& broken = GetParam();
  const std::string path = PathOf(broken);
  const auto result = RunCli({"check", "--json", path});
  EXPECT_EQ(result.exit_code, 1);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  // A refused file has error, field and line in place of subjects. The keys are present even when
  // their values are null.
  EXPECT_EQ(Keys(lines[0]),
            (std::vector<std::string>{"error", "field", "file", "line", "ok", "warnings"}));
  EXPECT_EQ(lines[0]["file"], path);
  EXPECT_EQ(lines[0]["ok"], false);
  EXPECT_EQ(lines[0]["error"], broken.error);
  EXPECT_EQ(lines[0]["field"], broken.field);
  EXPECT_EQ(lines[0]["line"], broken.line);
}

// The case's name replaces the running number in the test's name. GoogleTest accepts only letters,
// digits and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Files, CheckBrokenFile, ::testing::ValuesIn(BrokenFiles()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(CheckCommand, OneBadFileAmongGoodOnesFailsTheWholeCheck) {
  const std::string good = FixtureFile("1學年度原始成績(例題群).txt");
  const std::string bad = FixtureFile("short_504_fields.txt");
  // The bad file stands between two good ones, so the test shows both that checking goes on after
  // a failure and that a later success does not reset the status.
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
#ifdef _WIN32
  GTEST_SKIP() << "Windows names files in UTF-16: a name is never bytes that are not UTF-8";
#endif
  // The file is never written: the failure to open it is enough to make the command print its
  // name. string() is used instead of PathToUtf8 to pass the raw byte 0xFF on as it is.
  const std::string path = (TestFolder("name") / "bad\xff.txt").string();
  const auto result = RunCli({"check", "--json", path});
  EXPECT_EQ(result.exit_code, 1);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  // The last five bytes are 0xFF and ".txt". The bad byte comes back as U+FFFD, since JSON text
  // must be valid UTF-8 and JsonLines could not parse it otherwise.
  EXPECT_EQ(lines[0]["file"], path.substr(0, path.size() - 5) + "\xEF\xBF\xBD.txt");
}

TEST(CheckCommand, NamesWithBlanksAndChineseOpen) {
  const auto folder = TestFolder("names");
  // The name holds both a blank and Chinese characters, so it must reach the command as one
  // argument and be opened as UTF-8.
  const std::string path =
      PathToUtf8(WriteBytes(folder / "去年 資料.txt", FileOfZeros({{505, "3"}})));
  const auto result = RunCli({"check", "--json", path});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["subjects"][4]["examinees"], 3);
}

TEST(CheckCommand, UsageErrorsExitWithTwo) {
  // A missing file argument, an unknown option, no arguments at all and an unknown command. Status
  // 2 keeps these apart from status 1, which a refused file gives.
  const std::vector<std::vector<std::string>> cases = {
      {"check"},
      {"check", "--no-such-option", FixtureFile("empty.txt")},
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

// The hand-made file of 成績表群: whole counts, every subject with examinees.
std::string HandMadeText() {
  return ReadBytes(PathFromUtf8(FixtureFile("1學年度原始成績(成績表群).txt")));
}

// `text` with every `from` replaced by `to`, at most `limit` times.
std::string Replaced(std::string text, const std::string& from, const std::string& to,
                     std::size_t limit = std::string::npos) {
  std::size_t done = 0;
  // The search goes on behind the inserted text, so `to` may itself contain `from`: replacing ","
  // by " , " ends. `from` must not be empty, as an empty text is found at every position.
  for (std::size_t at = text.find(from); at != std::string::npos && done < limit;
       at = text.find(from, at + to.size()), ++done) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The hand-made file with fields replaced by (field number, text).
std::string HandMadeWith(const std::vector<std::pair<int, std::string>>& replaced) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : HandMadeText()) {
    if (c == ',' || c == '\n') {
      // A field is stored only when its separator is reached, so the last one depends on the line
      // end that closes the file.
      fields.push_back(field);
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  for (const auto& [number, text] : replaced) {
    fields[static_cast<std::size_t>(number - 1)] = text;
  }
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out += fields[i] + ((i % 5 == 4) ? "\n" : ",");
  }
  return out;
}

// One file with the warnings check must give for it, in order. Warnings do not decide whether a
// file imports, so a refused file can have them as well.
struct Warned {
  std::string name;
  std::string content;  // written to a scratch file; empty: `path` is used
  std::string path;
  // Decides the expected status without --strict, 0 or 1, and the "ok" value.
  bool imports;
  json warnings;  // [kind, message, field, line] for each
};

void PrintTo(const Warned& warned, std::ostream* os) {
  *os << warned.name;
}

std::vector<Warned> WarnedFiles() {
  std::string ascending_score_column;
  for (int score = 0; score <= 100; ++score) {
    // Six numbers on each of 101 lines make 606 fields, 101 more than are read. The scores rise
    // here, while the fixture of the case before it has them falling from 100, so both directions
    // are covered.
    ascending_score_column += std::to_string(score) + ",1,1,1,1,1\n";
  }
  const std::string make_hint = "請用 tesselin-cli make 從成績表做出資料檔";
  const std::string not_separator = "，它不是欄位的分隔：資料檔的欄位只以半形逗號或換行分隔";
  return {
      {"ScoreColumnSixNumbersALine",
       "",
       FixtureFile("tables/six_columns.txt"),
       true,
       {{"extraFields",
         "檔案有 606 個欄位，只有前 505 個會被讀取（100 分到 0 分，每個分數 5 科），後面的 101 "
         "個欄位都不會被讀取",
         nullptr, nullptr},
        {"scoreColumn",
         "第 1、7、13、… 個欄位是 "
         "100、99、98、…，看起來每行開頭多了一欄分數，人數因此錯位；資料檔只有"
         "五科的人數，" +
             make_hint,
         1, 1}}},
      {"ScoreColumnFromZeroUp",
       ascending_score_column,
       "",
       true,
       {{"extraFields",
         "檔案有 606 個欄位，只有前 505 個會被讀取（100 分到 0 分，每個分數 5 科），後面的 101 "
         "個欄位都不會被讀取",
         nullptr, nullptr},
        {"scoreColumn",
         "第 1、7、13、… 個欄位是 "
         "0、1、2、…，看起來每行開頭多了一欄分數，人數因此錯位；資料檔只有五科"
         "的人數，" +
             make_hint,
         1, 1}}},
      {"TrailingFields",
       HandMadeText() + "1,2,3\n",
       "",
       true,
       {{"extraFields",
         "檔案有 508 個欄位，只有前 505 個會被讀取（100 分到 0 分，每個分數 5 科），後面的 3 "
         "個欄位都不會被讀取",
         nullptr, nullptr}}},
      {"NotWholeAndNegative",
       HandMadeWith({{6, "2.5"}, {11, "-1"}, {12, "0.5"}}),
       "",
       true,
       {{"notWhole",
         "有 2 個人數不是整數，第一個是第 6 個欄位（第 2 行），即 99 分的國文人數「2.5」", 6, 2},
        {"negative", "有 1 個人數是負數，第一個是第 11 個欄位（第 3 行），即 98 分的國文人數「-1」",
         11, 3}}},
      {"NoExaminees",
       "",
       FixtureFile("1學年度原始成績(匯入例題群).txt"),
       true,
       {{"noExaminees", "專一沒有考生：每個分數的人數都是 0", nullptr, nullptr}}},
      {"TabSeparated",
       Replaced(HandMadeText(), ",", "\t"),
       "",
       false,
       {{"strayCharacter",
         "第 1 行起共 101 行有定位字元（Tab）" + not_separator +
             "；從試算表複製的表格請用 tesselin-cli make 轉成資料檔",
         nullptr, 1}}},
      {"FullWidthCommasOnOneLine",
       Replaced(HandMadeText(), ",", "，", 4),
       "",
       false,
       {{"strayCharacter", "第 1 行有全形逗號「，」" + not_separator, nullptr, 1}}},
      {"BlankSeparated",
       Replaced(HandMadeText(), ",", " "),
       "",
       false,
       {{"strayCharacter", "第 1 行起共 101 行有欄位中間的空格" + not_separator, nullptr, 1}}},
      {"Semicolons",
       "0,0,0,0,0\n" + Replaced(HandMadeText(), ",", ";"),
       "",
       false,
       {{"strayCharacter", "第 2 行起共 101 行有分號「;」" + not_separator, nullptr, 2}}},
  };
}

// Works as CheckBrokenFile does, with a folder prefix of its own for the scratch files.
class CheckWarnings : public ::testing::TestWithParam<Warned> {
 protected:
  std::string PathOf(const Warned& warned) { return CaseFile(warned, "warned_"); }
};

TEST_P(CheckWarnings, JsonListsEachWarning) {
  const Warned& warned = GetParam();
  const auto result = RunCli({"check", "--json", PathOf(warned)});
  EXPECT_EQ(result.exit_code, warned.imports ? 0 : 1);
  const std::vector<json> lines = JsonLines(result.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], warned.imports);
  json expected = json::array();
  for (const json& w : warned.warnings) {
    // A list made up of pairs that start with a string becomes a JSON object, so each four-part
    // entry of the table turns into the object the command prints.
    expected.push_back({{"kind", w[0]}, {"message", w[1]}, {"field", w[2]}, {"line", w[3]}});
  }
  EXPECT_EQ(lines[0]["warnings"], expected);
}

TEST_P(CheckWarnings, PlainListsEachWarningAfterTheReport) {
  const Warned& warned = GetParam();
  const std::string path = PathOf(warned);
  const auto result = RunCli({"check", path});
  std::string notes;
  for (const json& w : warned.warnings) {
    // get takes the bare text out of the json value; writing the value itself would add quotes and
    // escapes.
    notes += "  注意：" + w[1].get<std::string>() + "\n";
  }
  // Comparing the end of the output with all notes joined checks their text, their order and that
  // nothing follows them. What stands between the first line and the notes is left to other tests.
  EXPECT_TRUE(result.out.ends_with(notes)) << result.out;
  EXPECT_TRUE(result.out.starts_with(path + (warned.imports ? "：可以匯入\n" : "：無法匯入，")))
      << result.out;
  EXPECT_EQ(result.exit_code, warned.imports ? 0 : 1);
}

TEST_P(CheckWarnings, StrictMakesAWarningFail) {
  const Warned& warned = GetParam();
  const auto result = RunCli({"check", "--strict", PathOf(warned)});
  // Holds for both kinds of case: a refused file fails anyway, and one that imports must fail
  // because of its warning.
  EXPECT_EQ(result.exit_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckWarnings, ::testing::ValuesIn(WarnedFiles()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(CheckCommand, FilesWithoutSurprisesHaveNoWarnings) {
  // The samples, the hand-made file, and whole counts written one per line,
  // with blanks around fields and CR LF line ends.
  const auto folder = TestFolder("silent");
  // Blanks next to a separator are allowed, unlike the blanks in the middle of a field that
  // BlankSeparated warns about. The same goes for the CR before a line end.
  const std::string spaced = PathToUtf8(WriteBytes(
      folder / "spaced.txt", Replaced(Replaced(HandMadeText(), ",", " , "), "\n", "\r\n")));
  const std::string one_per_line =
      PathToUtf8(WriteBytes(folder / "one_per_line.txt", Replaced(HandMadeText(), ",", "\n")));
  const std::vector<std::string> files = {
      std::string(TESSELIN_SAMPLES) + "/114學年度原始成績(範例群).txt",
      std::string(TESSELIN_SAMPLES) + "/115學年度原始成績(範例群).txt",
      FixtureFile("1學年度原始成績(成績表群).txt"), spaced, one_per_line};
  for (const std::string& file : files) {
    const auto result = RunCli({"check", "--strict", file});
    EXPECT_EQ(result.exit_code, 0) << file;
    // 注意 opens each warning in plain output, so its absence means there was none.
    EXPECT_EQ(result.out.find("注意"), std::string::npos) << result.out;
    const auto json_result = RunCli({"check", "--json", "--strict", file});
    const std::vector<json> lines = JsonLines(json_result.out);
    ASSERT_EQ(lines.size(), 1u);
    // Without warnings the key is still there, with an empty array rather than null.
    EXPECT_EQ(lines[0]["warnings"], json::array()) << file;
  }
}

TEST(CheckCommand, ATabInARefusedFieldIsNamed) {
  const auto folder = TestFolder("tab_named");
  const std::string path = PathToUtf8(WriteBytes(folder / "tabs.txt", "1\t2,0,0,0,0\n"));
  const auto result = RunCli({"check", path});
  // The tab is shown by name because it would look like a blank in the message. Only the start is
  // compared, so notes after the first line do not matter.
  EXPECT_TRUE(result.out.starts_with(
      path + "：無法匯入，第 1 個欄位（第 1 行），即 100 分的國文人數，「1〈Tab〉2」不是數字\n"))
      << result.out;
}

}  // namespace
}  // namespace tesselin::cli
