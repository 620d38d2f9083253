// tesselin-cli batch -o FILE.xlsx, through its binary: the workbook read back
// with openpyxl holds, cell for cell, what the CSV output of the same input
// holds, with the scores and results as numbers, a bold header and a frozen
// first row; a failed run leaves the target as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};

// A class list with a seat number that is not a number to Excel's eyes
// ("0012" stays text), a quoted name with a comma, an absent candidate, a
// blank row and a column of the teacher's own after the scores.
const std::string kClassList =
    "姓名,國文,英文,數學,專一,專二,班級\n"
    "王小明,72,65,58,81,77,三年甲班\n"
    "0012,87,92,64.5,5,70,三年乙班\n"
    "陳大同,缺考,50,50,50,50,三年甲班\n"
    ",,,,,,\n"
    "\"林,小華\",100,100,100,100,100,\n";
constexpr std::size_t kInputColumns = 7;

ProcessResult RunBatch(const std::filesystem::path& input, const std::filesystem::path& output) {
  std::vector<std::string> args = {"batch"};
  args.insert(args.end(), kSampleGroup.begin(), kSampleGroup.end());
  args.insert(args.end(), {"-o", output.string(), input.string()});
  return RunCli(args);
}

// The number a CSV field of digits, sign and point denotes, or nothing.
std::optional<double> NumberOf(const std::string& field) {
  if (field.empty() || field.find_first_not_of("0123456789.-") != std::string::npos) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(field.c_str(), &end);
  return *end == '\0' ? std::optional<double>(value) : std::nullopt;
}

struct EncodingCase {
  std::string name;
  bool big5 = false;
  bool header = true;  // whether the class list has its header row
};

void PrintTo(const EncodingCase& encoding_case, std::ostream* out) {
  *out << encoding_case.name;
}

class Workbook : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Workbook, HoldsTheCsvCellsWithNumbersBoldHeaderAndFrozenFirstRow) {
  const std::string python = PythonWithOpenpyxl();
  if (python.empty()) {
    GTEST_SKIP() << "python3-openpyxl is not installed";
  }
  const std::filesystem::path folder = TestFolder("workbook-" + GetParam().name);
  const std::string list =
      GetParam().header ? kClassList : kClassList.substr(kClassList.find('\n') + 1);
  WriteBytes(folder / "class-utf8.csv", list);
  WriteBytes(folder / "class.csv", GetParam().big5 ? Utf8ToBig5(list) : list);
  // The CSV of the UTF-8 list is what every workbook must hold.
  const ProcessResult csv_run = RunBatch(folder / "class-utf8.csv", folder / "out.csv");
  const ProcessResult xlsx_run = RunBatch(folder / "class.csv", folder / "out.xlsx");
  EXPECT_EQ(xlsx_run.exit_code, csv_run.exit_code) << xlsx_run.err;
  EXPECT_EQ(xlsx_run.err, csv_run.err);
  EXPECT_TRUE(ReadBytes(folder / "out.xlsx").starts_with("PK\x03\x04")) << "not a zip archive";

  const nlohmann::json csv = ReadBack(python, "csv", folder / "out.csv");
  const nlohmann::json book = ReadBack(python, "xlsx", folder / "out.xlsx");
  ASSERT_FALSE(csv.is_null());
  ASSERT_FALSE(book.is_null());
  EXPECT_EQ(book["sheets"].size(), 1u);
  EXPECT_EQ(book["freeze"], "A2");
  // A list without a header gets one of the workbook's own.
  nlohmann::json expected = csv;
  if (!GetParam().header) {
    expected.insert(expected.begin(), nlohmann::json{"姓名或座號",
                                                     "國文",
                                                     "英文",
                                                     "數學",
                                                     "專一",
                                                     "專二",
                                                     "",
                                                     "加權總分",
                                                     "國文下限",
                                                     "英文下限",
                                                     "數學下限",
                                                     "專一下限",
                                                     "專二下限",
                                                     "下限加權總分",
                                                     "國文上限",
                                                     "英文上限",
                                                     "數學上限",
                                                     "專一上限",
                                                     "專二上限",
                                                     "上限加權總分",
                                                     "今年總級分",
                                                     "去年下限總級分",
                                                     "去年上限總級分",
                                                     "備註"});
  }
  const nlohmann::json& rows = book["rows"];
  ASSERT_EQ(rows.size(), expected.size());
  const std::size_t width = expected[0].size();
  ASSERT_EQ(width, kInputColumns + 17);
  for (std::size_t r = 0; r < expected.size(); ++r) {
    ASSERT_LE(rows[r].size(), width) << "row " << r;
    for (std::size_t c = 0; c < width; ++c) {
      const std::string field = c < expected[r].size() ? expected[r][c] : "";
      const nlohmann::json cell =
          c < rows[r].size() ? rows[r][c] : nlohmann::json{{"type", "empty"}, {"bold", false}};
      const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
      if (field.empty()) {
        EXPECT_EQ(cell["type"], "empty") << where;
        continue;
      }
      EXPECT_EQ(cell["bold"], r == 0) << where;
      // Names, the teacher's own columns, the note and the header are text;
      // scores that are numbers and every result are numbers.
      const bool score = c >= 1 && c <= 5;
      const bool result = c >= kInputColumns && c + 1 < width;
      const std::optional<double> number = NumberOf(field);
      if (r > 0 && (score || result) && number) {
        EXPECT_EQ(cell["type"], "number") << where;
        EXPECT_EQ(cell["value"].get<double>(), *number) << where;
      } else {
        EXPECT_EQ(cell["type"], "text") << where;
        EXPECT_EQ(cell["value"], field) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, Workbook,
                         ::testing::Values(EncodingCase{"utf8", false, true},
                                           EncodingCase{"big5", true, true},
                                           EncodingCase{"utf8_no_header", false, false},
                                           EncodingCase{"big5_no_header", true, false}),
                         [](const ::testing::TestParamInfo<EncodingCase>& param_info) {
                           return param_info.param.name;
                         });

// A list that shows itself Big5 only after the first MiB: the workbook starts
// again as Big5 and holds every row once.
TEST(Workbook, StartsAgainWhenTheListTurnsOutBig5) {
  const std::string python = PythonWithOpenpyxl();
  if (python.empty()) {
    GTEST_SKIP() << "python3-openpyxl is not installed";
  }
  std::string list = "座號,國文,英文,數學,專一,專二\n";
  int rows = 0;
  while (list.size() < (std::size_t{1} << 20) + 65536) {
    list += "C" + std::to_string(rows++) + ",50,50,50,50,50\n";
  }
  list += "許功蓋,60,60,60,60,60\n";
  const std::filesystem::path folder = TestFolder("workbook-late-big5");
  WriteBytes(folder / "class.csv", Utf8ToBig5(list));
  const ProcessResult result = RunBatch(folder / "class.csv", folder / "out.xlsx");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const nlohmann::json book = ReadBack(python, "xlsx-ends", folder / "out.xlsx");
  ASSERT_FALSE(book.is_null());
  EXPECT_EQ(book["rows"], rows + 2);
  EXPECT_EQ(book["first"][0], "座號");
  EXPECT_EQ(book["first"].back(), "備註");
  EXPECT_EQ(book["last"][0], "許功蓋");
  EXPECT_EQ(book["last"][1], 60);
}

// Every character of a cell comes back from the workbook as Excel reads it:
// control characters, tabs, a text that reads as the workbook's escape, and
// U+FFFE, which XML cannot hold (a workbook with it would not open).
TEST(WorkbookCharacters, EveryCharacterOfACellIsKept) {
  const std::string python = PythonWithOpenpyxl();
  if (python.empty()) {
    GTEST_SKIP() << "python3-openpyxl is not installed";
  }
  struct Case {
    std::string label;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"controls",
       "a\x01"
       "b\x0C"
       "c\x1F"
       "d\x7F"},
      {"null", std::string("a\0b", 3)},
      {"tab inside", "王\t小明"},
      {"tab first and last", "\t王小明\t"},
      {"reads as an escape", "_x0041_"},
      {"escape of an underscore", "_x005f_x0041_"},
      {"nearly an escape", "_x004_ _x00411 x0041_"},
      {"noncharacters",
       "a\xEF\xBF\xBE"
       "b\xEF\xBF\xBF"},
      {"C1 control",
       "a\xC2\x85"
       "b"},
  };
  std::string list = "姓名,國文,英文,數學,專一,專二,備考\n";
  for (const Case& c : cases) {
    list += c.text + ",50,50,50,50,50," + c.text + "\n";
  }
  const std::filesystem::path folder = TestFolder("workbook-characters");
  WriteBytes(folder / "class.csv", list);
  const ProcessResult result = RunBatch(folder / "class.csv", folder / "out.xlsx");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const nlohmann::json book = ReadBack(python, "xlsx", folder / "out.xlsx");
  ASSERT_FALSE(book.is_null());
  const nlohmann::json& rows = book["rows"];
  ASSERT_EQ(rows.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const std::size_t column : {0, 6}) {
      EXPECT_EQ(rows[i + 1][column]["type"].get<std::string>(), "text") << cases[i].label;
      EXPECT_EQ(rows[i + 1][column]["value"].get<std::string>(), cases[i].text)
          << cases[i].label << " column " << column;
    }
    EXPECT_EQ(rows[i + 1][7]["value"].get<double>(), 350) << cases[i].label;
  }
}

// Each row's results sit under their captions and its note under 備註,
// whatever the width of the row and of the header; the cells of a row wider
// than the header go after 備註, under no caption.
TEST(WorkbookColumns, ResultsAndNoteSitUnderTheirCaptions) {
  const std::string python = PythonWithOpenpyxl();
  if (python.empty()) {
    GTEST_SKIP() << "python3-openpyxl is not installed";
  }
  struct Row {
    std::string text;
    bool converted = false;
    std::vector<std::string> extra = {};  // the cells beyond the header's, after 備註
  };
  struct Case {
    std::string label;
    std::string header;  // empty for a list without one
    std::size_t width;   // the columns before the results
    std::vector<Row> rows;
  };
  const std::vector<Case> cases = {
      {"header of seven",
       "姓名,國文,英文,數學,專一,專二,班級",
       7,
       {{"甲,50,50,50,50,50,三甲", true},
        {"乙,50,50,50,50,50"},
        {"丙,50,50,50,50,50,三甲,x,y", false, {"x", "y"}},
        {"丁,缺考,50,50,50,50,三甲"}}},
      // Narrower than its rows: the five subjects, and the name after them.
      {"header of five", "國文,英文,數學,專一,專二", 6, {{"50,50,50,50,50,甲", true}, {"50,50"}}},
      {"no header",
       "",
       6,
       {{"甲,50,50,50,50,50", true}, {"乙,50,50,50,50,50,三甲", false, {"三甲"}}}},
  };
  for (const Case& c : cases) {
    std::string list = c.header.empty() ? "" : c.header + "\n";
    for (const Row& row : c.rows) {
      list += row.text + "\n";
    }
    const std::filesystem::path folder = TestFolder("workbook-columns");
    WriteBytes(folder / "class.csv", list);
    const ProcessResult result = RunBatch(folder / "class.csv", folder / "out.xlsx");
    EXPECT_EQ(result.exit_code, 1) << c.label << ": " << result.err;
    const nlohmann::json book = ReadBack(python, "xlsx", folder / "out.xlsx");
    ASSERT_FALSE(book.is_null()) << c.label;
    const nlohmann::json& rows = book["rows"];
    ASSERT_EQ(rows.size(), c.rows.size() + 1) << c.label;
    const std::size_t note_column = c.width + 16;
    if (!c.header.empty()) {
      // The CSV's header has its captions over the results too.
      EXPECT_EQ(RunBatch(folder / "class.csv", folder / "out.csv").exit_code, 1) << c.label;
      const nlohmann::json csv = ReadBack(python, "csv", folder / "out.csv");
      ASSERT_FALSE(csv.is_null()) << c.label;
      ASSERT_GT(csv[0].size(), c.width) << c.label;
      EXPECT_EQ(csv[0][c.width].get<std::string>(), "加權總分") << c.label;
    }
    ASSERT_GT(rows[0].size(), note_column) << c.label;
    EXPECT_EQ(rows[0][c.width]["value"].get<std::string>(), "加權總分") << c.label;
    EXPECT_EQ(rows[0][note_column]["value"].get<std::string>(), "備註") << c.label;
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const Row& row = c.rows[r];
      const nlohmann::json& cells = rows[r + 1];
      const std::string where = c.label + ", " + row.text;
      ASSERT_GE(cells.size(), note_column + 1 + row.extra.size()) << where;
      EXPECT_EQ(cells[c.width]["type"].get<std::string>(), row.converted ? "number" : "empty")
          << where;
      EXPECT_EQ(cells[note_column]["type"].get<std::string>(), row.converted ? "empty" : "text")
          << where;
      for (std::size_t k = note_column + 1; k < cells.size(); ++k) {
        const std::size_t extra = k - note_column - 1;
        if (extra < row.extra.size()) {
          EXPECT_EQ(cells[k]["value"].get<std::string>(), row.extra[extra]) << where;
        } else {
          EXPECT_EQ(cells[k]["type"].get<std::string>(), "empty") << where << " column " << k;
        }
      }
    }
  }
}

// A run that fails leaves an existing workbook as it was, and no other file.
TEST(WorkbookFailure, TargetKeepsItsBytes) {
  const std::filesystem::path folder = TestFolder("workbook-failure");
  struct Case {
    std::string label;
    std::string input;
    std::filesystem::path output;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no candidate", kClassList.substr(0, kClassList.find('\n') + 1), folder / "out.xlsx",
       "輸入檔沒有考生資料"},
      {"missing folder", kClassList, folder / "missing" / "out.xlsx", "無法寫入輸出檔"},
      {"a cell over Excel's limit",
       "座號,國文,英文,數學,專一,專二,備考\nS1,72,65,58,81,77,ok\nS2,72,65,58,81,77," +
           std::string(33000, 'x') + "\n",
       folder / "out.xlsx",
       "無法寫入活頁簿：" + (folder / "out.xlsx").string() +
           "（儲存格 G3，第 3 列第 7 欄的文字有 33,000 個字，超過 Excel 一格能放的 32,767 個字）"},
  };
  WriteBytes(folder / "out.xlsx", "the teacher's old workbook");
  for (const Case& c : cases) {
    WriteBytes(folder / "class.csv", c.input);
    const ProcessResult result = RunBatch(folder / "class.csv", c.output);
    EXPECT_EQ(result.exit_code, 1) << c.label << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.label << ": " << result.err;
    EXPECT_EQ(ReadBytes(folder / "out.xlsx"), "the teacher's old workbook") << c.label;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"class.csv", "out.xlsx"})) << c.label;
  }
}

}  // namespace
}  // namespace tesselin::testing
