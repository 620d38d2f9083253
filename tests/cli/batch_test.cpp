// tesselin-cli batch, through its binary: every converted row equals what
// tesselin-cli convert gives for its scores, error rows keep their columns,
// and the file's encoding, quoting and line ends survive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/equivalence_table.h"
#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

const std::string kHeader = "姓名,國文,英文,數學,專一,專二";
const std::string kResultHeader =
    "加權總分,國文下限,英文下限,數學下限,專一下限,專二下限,下限加權總分,"
    "國文上限,英文上限,數學上限,專一上限,專二上限,上限加權總分,今年總級分,去年下限總級分,"
    "去年上限總級分,備註";
constexpr std::size_t kResultColumns = 17;  // including 備註

const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};

std::vector<std::string> FixtureGroup(const std::string& group) {
  return {"--group", group, "--last", "1", "--this", "2", "--data-dir", FixturesDir()};
}

ProcessResult RunBatch(const std::vector<std::string>& group_args,
                       const std::filesystem::path& input,
                       const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"batch"};
  args.insert(args.end(), group_args.begin(), group_args.end());
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(input.string());
  return RunCli(args);
}

// The fields that batch adds to a converted row, as convert --json gives them.
std::vector<std::string> ExpectedResults(const nlohmann::json& convert) {
  std::vector<std::string> fields;
  // The weighted total shows as the window's text of it.
  const std::string text = convert["weightedTotalText"];
  fields.push_back(text.substr(std::string("加權總分：").size()));
  for (const auto& value : convert["lower"]) {
    fields.push_back(std::to_string(value.get<long long>()));
  }
  fields.push_back(std::to_string(convert["weightedLowerTotal"].get<long long>()));
  for (const auto& value : convert["upper"]) {
    fields.push_back(std::to_string(value.get<long long>()));
  }
  fields.push_back(std::to_string(convert["weightedUpperTotal"].get<long long>()));
  const nlohmann::json& points = convert["gradePoints"];
  fields.push_back(std::to_string(points["thisYearTotal"].get<long long>()));
  fields.push_back(std::to_string(points["lowerTotal"].get<long long>()));
  fields.push_back(std::to_string(points["upperTotal"].get<long long>()));
  fields.emplace_back();  // 備註
  return fields;
}

// Runs batch over `rows` (five score texts each) and checks every output row
// against convert --json for the same texts.
void ExpectBatchEqualsConvert(const std::vector<std::string>& group_args,
                              const std::vector<std::vector<std::string>>& rows,
                              const std::string& name) {
  const std::filesystem::path folder = TestFolder(name);
  std::string input = kHeader + "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    input += 'C';
    input += std::to_string(i);
    for (const std::string& score : rows[i]) {
      input += ',';
      input += score;
    }
    input += "\n";
  }
  WriteBytes(folder / "in.csv", input);
  const ProcessResult batch = RunBatch(group_args, folder / "in.csv");
  ASSERT_EQ(batch.exit_code, 0) << batch.err;
  const std::vector<std::string> lines = CsvOutputLines(batch.out);
  ASSERT_EQ(lines.size(), rows.size() + 1);
  EXPECT_EQ(lines[0], kHeader + "," + kResultHeader);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string> fields = SplitCommas(lines[i + 1]);
    ASSERT_EQ(fields.size(), 6 + kResultColumns) << lines[i + 1];
    const nlohmann::json convert = ConvertJson(group_args, rows[i]);
    ASSERT_FALSE(convert.is_null());
    const std::vector<std::string> expected = ExpectedResults(convert);
    const std::vector<std::string> got(fields.begin() + 6, fields.end());
    EXPECT_EQ(got, expected) << "row " << i << ": " << lines[i + 1];
  }
}

// The process itself: a few rows of every kind of score (whole, quarter,
// negative, next to a half, with all their digits) give what convert gives.
// Every quarter score in every subject, and the random and boundary scores,
// are checked in-process against the same conversion (tests/batch).
TEST(BatchIdentity, RowsOfEveryKindOfScoreEqualConvert) {
  const std::vector<std::vector<std::string>> rows = {
      {"72", "65", "58", "81", "77"},
      {"88.5", "91", "76.25", "90.75", "85"},
      {"-0.5", "-0.25", "0", "100.25", "100"},
      {"49.5", "50.5", "0.5", "99.5", "100.49"},
      {ExactText(std::nextafter(49.5, 0.0)), ExactText(std::nextafter(49.5, 100.0)),
       "33.333333333333336", "0.1", "66.66666666666667"}};
  ExpectBatchEqualsConvert(kSampleGroup, rows, "identity-sample");
  ExpectBatchEqualsConvert(FixtureGroup("級分例題群"), rows, "identity-grade-points");
}

// Rows that cannot be converted keep their columns, get empty results and say
// why in 備註; the rows around them are converted; the exit status is 1.
TEST(BatchErrors, BadRowsKeepTheirColumnsAndSayWhy) {
  struct Case {
    std::string row;
    std::string note;
    std::string written = {};  // the row's cells as written, when not as read
  };
  const std::vector<Case> cases = {
      {"甲,abc,50,50,50,50", "國文成績不是數字"},
      {"乙,50,,50,50,50", "英文成績空白"},
      {"丙,50,50,85分,50,50", "數學成績不是數字"},
      {"丁,50,50,50,100.5,50", "專一成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數"},
      {"戊,50,50,50,50,-0.6", "專二成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數"},
      {"己,1e400,50,50,50,50", "國文成績不是數字"},
      {"辛,101,abc,50,50,50", "國文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數"},
      // A text that a spreadsheet could take for a formula is marked.
      {"壬,50,50,50,50,+", "專二成績不是數字", "壬,50,50,50,50,\u200B+"},
  };
  const std::filesystem::path folder = TestFolder("errors");
  std::string input = kHeader + "\n好,87,92,100,5,70\n";
  for (const Case& c : cases) {
    input += c.row + "\n";
  }
  input += "尾,50,50,50,50,50\n";
  WriteBytes(folder / "in.csv", input);
  const ProcessResult batch = RunBatch(kSampleGroup, folder / "in.csv");
  EXPECT_EQ(batch.exit_code, 1);
  EXPECT_NE(batch.err.find("8"), std::string::npos) << batch.err;
  const std::vector<std::string> lines = CsvOutputLines(batch.out);
  ASSERT_EQ(lines.size(), cases.size() + 3);
  const nlohmann::json good = ConvertJson(kSampleGroup, {"87", "92", "100", "5", "70"});
  std::vector<std::string> expected_good = {"好", "87", "92", "100", "5", "70"};
  for (const std::string& field : ExpectedResults(good)) {
    expected_good.push_back(field);
  }
  EXPECT_EQ(SplitCommas(lines[1]), expected_good);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::vector<std::string> fields = SplitCommas(lines[i + 2]);
    ASSERT_EQ(fields.size(), 6 + kResultColumns) << lines[i + 2];
    const std::vector<std::string> input_fields =
        SplitCommas(cases[i].written.empty() ? cases[i].row : cases[i].written);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 6), input_fields);
    for (std::size_t column = 6; column + 1 < fields.size(); ++column) {
      EXPECT_EQ(fields[column], "") << lines[i + 2];
    }
    EXPECT_EQ(fields.back(), cases[i].note);
  }
  const nlohmann::json last = ConvertJson(kSampleGroup, {"50", "50", "50", "50", "50"});
  const std::vector<std::string> last_fields = SplitCommas(lines.back());
  EXPECT_EQ(std::vector<std::string>(last_fields.begin() + 6, last_fields.end()),
            ExpectedResults(last));
}

TEST(BatchExitStatus, TableOfCommandLines) {
  const std::filesystem::path folder = TestFolder("status");
  WriteBytes(folder / "good.csv", "王,87,92,100,5,70\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // part of standard error
  };
  const std::string good = (folder / "good.csv").string();
  const std::vector<Case> cases = {
      {{"batch", "--group", "範例群", "--last", "114", "--this", "115", good}, 0, ""},
      {{"batch", "--group", "無此群", "--last", "114", "--this", "115", good},
       1,
       "請輸入正確學群及年度"},
      {{"batch", "--group", "範例群", "--last", "114", "--this", "115",
        (folder / "missing.csv").string()},
       1,
       "無法開啟輸入檔"},
      {{"batch", "--group", "範例群", "--last", "114", "--this", "115", "-o", good, good},
       2,
       "輸出檔不可與輸入檔相同"},
      {{"batch", "--group", "範例群", "--last", "114", "--this", "115", "-o",
        (folder / "no-such-folder" / "out.csv").string(), good},
       1,
       "無法寫入輸出檔"},
      {{"batch", "--last", "114", "--this", "115", good}, 2, ""},
      {{"batch", "--group", "範例群", "--last", "114", "--this", "115"}, 2, ""},
      {{"batch", "--group", "範例群", "--last", "114", "--this", "115", "--bogus", good}, 2, ""},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunCli(c.args);
    EXPECT_EQ(result.exit_code, c.status) << c.args.back() << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // The input was not touched by the refused run that named it as output.
  EXPECT_EQ(ReadBytes(folder / "good.csv"), "王,87,92,100,5,70\n");
}

TEST(BatchOutput, WritesTheFileGivenByDashO) {
  const std::filesystem::path folder = TestFolder("dash-o");
  WriteBytes(folder / "in.csv", "王,87,92,100,5,70\n");
  const ProcessResult result =
      RunBatch(kSampleGroup, folder / "in.csv", {"-o", (folder / "out.csv").string()});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  // Without a header row there is none in the output either.
  const std::string out = ReadBytes(folder / "out.csv");
  const std::vector<std::string> lines = CsvOutputLines(out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("王,87,92,100,5,70,429,")) << lines[0];
}

// The same file in UTF-8, UTF-8 with a byte-order mark and Big5: the output is
// in the input's encoding (UTF-8 always with a byte-order mark, so that Excel
// reads it right; Big5 without), the names pass through byte for byte and the
// results are the same.
// Whatever the input's encoding and separator, the output holds the same
// rows: UTF-8 with a mark (the mark or not, commas or tabs, UTF-16 in
// either byte order, Excel's Unicode text), or Big5 for a Big5 input.
TEST(BatchEncodings, OutputIsInTheInputsEncoding) {
  const std::string utf8_input = kHeader + "\r\n王小明,87,92,100,5,70\r\n林美麗,abc,0,0,0,0\r\n";
  const std::filesystem::path folder = TestFolder("encodings");
  WriteBytes(folder / "utf8.csv", utf8_input);
  const ProcessResult reference = RunBatch(kSampleGroup, folder / "utf8.csv");
  EXPECT_EQ(reference.exit_code, 1);
  const std::vector<std::string> lines = CsvOutputLines(reference.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[2].starts_with("林美麗,abc,0,0,0,0,,"));
  std::string tabbed;
  for (const char c : utf8_input) {
    tabbed.push_back(c == ',' ? '\t' : c);
  }

  struct Case {
    std::string name;
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"bom.csv", "\xEF\xBB\xBF" + utf8_input, reference.out},
      {"tabs.csv", tabbed, reference.out},
      {"utf16le-tabs.txt", Utf8ToUtf16(tabbed, false), reference.out},
      {"utf16be.csv", Utf8ToUtf16(utf8_input, true), reference.out},
      {"big5.csv", Utf8ToBig5(utf8_input), Utf8ToBig5(reference.out.substr(3))},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / c.name, c.input);
    const ProcessResult result = RunBatch(kSampleGroup, folder / c.name);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_EQ(result.out, c.expected) << c.name;
  }
}

// A Big5 file whose only Chinese comes after many plain lines is still Big5;
// names with the byte 0x5C (許, 功, 蓋) pass through unchanged.
TEST(BatchEncodings, Big5IsRecognisedWhereverItsFirstCharacterIs) {
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += std::to_string(i) + ",50,50,50,50,50\n";
  }
  input += Utf8ToBig5("許功蓋,abc,50,50,50,50") + "\n";
  const std::filesystem::path folder = TestFolder("late-big5");
  WriteBytes(folder / "in.csv", input);
  const ProcessResult result = RunBatch(kSampleGroup, folder / "in.csv");
  EXPECT_EQ(result.exit_code, 1);
  // Big5 has no byte-order mark.
  const std::vector<std::string> lines = CsvOutputLines(result.out, false);
  ASSERT_EQ(lines.size(), 3001u);
  EXPECT_EQ(lines.back(), Utf8ToBig5("許功蓋,abc,50,50,50,50,,,,,,,,,,,,,,,,,國文成績不是數字"));
}

// A header saved in UTF-8 over rows in Big5 (a list put together from two
// files) is refused with the reason, and nothing is written; the same rows
// under a Big5 header, or a UTF-8 one, convert.
TEST(BatchEncodings, AUtf8HeaderOverBig5RowsIsRefused) {
  const std::string header = "座號,國文,英文,數學,專一,專二\n";
  const std::string row = "01 王小明,72,65,58,81,77\n";
  const std::filesystem::path folder = TestFolder("mixed-encodings");
  WriteBytes(folder / "mixed.csv", header + Utf8ToBig5(row));
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{}, std::vector<std::string>{"--header"}}) {
    WriteBytes(folder / "out.csv", "the teacher's own file");
    std::vector<std::string> args = more;
    args.insert(args.end(), {"-o", (folder / "out.csv").string()});
    const ProcessResult result = RunBatch(kSampleGroup, folder / "mixed.csv", args);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_NE(result.err.find("第 1 行的標題是 UTF-8，其他的行卻是 Big5"), std::string::npos)
        << result.err;
    EXPECT_EQ(ReadBytes(folder / "out.csv"), "the teacher's own file");
  }
  for (const std::string& list : {Utf8ToBig5(header + row), header + row}) {
    WriteBytes(folder / "whole.csv", list);
    const ProcessResult result = RunBatch(kSampleGroup, folder / "whole.csv");
    EXPECT_EQ(result.exit_code, 0) << result.err;
  }
}

// `text` as the bytes of a UTF-16 file with its byte-order mark; `text` may
// hold lone surrogates.
std::string Utf16File(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// A lone surrogate of a UTF-16 list becomes U+FFFD, and its row says so in
// 備註, converted or not; a U+FFFD of the list itself is no broken character.
// A high surrogate that ends the file is one too.
TEST(BatchEncodings, ABrokenUtf16CharacterIsNotedOnItsRow) {
  const std::string unreadable = "有無法解讀的字元（UTF-16 的字只有一半），已換成「�」";
  struct Case {
    std::u16string row;
    std::string first_cell;  // as written, UTF-8
    std::string note;
    bool converted = false;
  };
  const std::vector<Case> cases = {
      {u"王\xD800明,50,50,50,50,50", "王�明", unreadable, true},
      {u"\xDC00李,50,50,50,50,50", "�李", unreadable, true},
      {u"真\xFFFD,50,50,50,50,50", "真�", "", true},
      {u"陳,缺\xDBFF,50,50,50,50", "陳", "國文成績不是數字；" + unreadable},
      {u"林,50,50,50,50,50", "林", "", true},
      {u"尾,50,50,50,50,50\xD83D", "尾", "專二成績不是數字；" + unreadable},
  };
  std::u16string list = u"姓名,國文,英文,數學,專一,專二";
  for (const Case& c : cases) {
    list += u"\n" + c.row;
  }
  const std::filesystem::path folder = TestFolder("utf16-broken");
  for (const bool big_endian : {false, true}) {
    WriteBytes(folder / "in.csv", Utf16File(list, big_endian));
    const ProcessResult result = RunBatch(kSampleGroup, folder / "in.csv");
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_NE(result.err.find("有 2 列無法換算"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("有 4 列有無法解讀的字元"), std::string::npos) << result.err;
    const std::vector<std::string> lines = CsvOutputLines(result.out);
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const std::vector<std::string> fields = SplitCommas(lines[i + 1]);
      ASSERT_EQ(fields.size(), 6 + kResultColumns) << lines[i + 1];
      EXPECT_EQ(fields[0], cases[i].first_cell) << lines[i + 1];
      EXPECT_EQ(fields.back(), cases[i].note) << lines[i + 1];
      EXPECT_EQ(fields[6].empty(), !cases[i].converted) << lines[i + 1];
    }
  }
}

// Quoted names with commas, quotes and line breaks, and blanks around a name,
// come back as CSV that reads to the same fields.
TEST(BatchCsv, QuotedFieldsPassThrough) {
  const std::string input =
      "\"座號, 姓名\",國文,英文,數學,專一,專二,班級\n"
      "\"王\"\"小\"\"明\",87,92,100,5,70,三甲\n"
      "\"林美麗\",\"87\",92,100,5,70,三乙\n"
      "  陳大文 ,87,92,100,5,70,\n"
      ",,,,,,\n"
      "李,87,92,100,5,70,三丙,多一欄\n";
  const std::filesystem::path folder = TestFolder("quotes");
  WriteBytes(folder / "in.csv", input);
  const ProcessResult result = RunBatch(kSampleGroup, folder / "in.csv");
  EXPECT_EQ(result.exit_code, 1) << result.err;
  const std::string results = "429,89,93,100,0,68,418,88,92,99,0,68,415,55,55,55,";
  const std::string empty_results(kResultColumns, ',');
  const std::string expected = "\"座號, 姓名\",國文,英文,數學,專一,專二,班級," + kResultHeader +
                               "\n" + "\"王\"\"小\"\"明\",87,92,100,5,70,三甲," + results + "\n" +
                               "林美麗,87,92,100,5,70,三乙," + results + "\n" +
                               "\"  陳大文 \",87,92,100,5,70,," + results + "\n" + ",,,,,," +
                               empty_results + "\n" + "李,87,92,100,5,70,三丙,多一欄" +
                               std::string(kResultColumns - 1, ',') +
                               ",欄位比第一列多（第 6 行有 8 個欄位，第一列有 7 個）\n";
  EXPECT_EQ(result.out, AsCsvOutput(expected));
}

}  // namespace
}  // namespace tesselin::testing
