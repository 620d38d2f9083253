// tesselin-cli batch, through its binary: a header that names the subjects
// says where each score lies, whatever the order of its columns and whatever
// stands between them; a header the columns cannot be taken from refuses
// the list and changes no file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};
const std::string kUsualHeader = "姓名,國文,英文,數學,專一,專二";
const std::string kResultHeader =
    "加權總分,國文下限,英文下限,數學下限,專一下限,專二下限,下限加權總分,"
    "國文上限,英文上限,數學上限,專一上限,專二上限,上限加權總分,今年總級分,去年下限總級分,"
    "去年上限總級分,備註";

ProcessResult RunBatch(const std::filesystem::path& input, const std::vector<std::string>& more) {
  std::vector<std::string> args = {"batch"};
  args.insert(args.end(), kSampleGroup.begin(), kSampleGroup.end());
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(input.string());
  return RunCli(args);
}

// What batch adds to a row of these five scores in the usual columns.
std::string ResultsOf(const std::string& scores, const std::filesystem::path& folder) {
  WriteBytes(folder / "usual.csv", kUsualHeader + "\nX," + scores + "\n");
  const ProcessResult usual = RunBatch(folder / "usual.csv", {"--no-bom"});
  EXPECT_EQ(usual.exit_code, 0) << usual.err;
  const std::vector<std::string> lines = SplitLines(usual.out);
  EXPECT_EQ(lines.size(), 2u) << usual.out;
  const std::string prefix = "X," + scores + ",";
  return lines.size() == 2 && lines[1].starts_with(prefix) ? lines[1].substr(prefix.size())
                                                           : std::string();
}

struct Columns {
  std::string name;
  std::string header;
  std::string row;
  std::string scores;  // the row's scores in subject order: 國文, 英文, 數學, 專一, 專二
};

void PrintTo(const Columns& c, std::ostream* os) {
  *os << c.name;
}

class BatchColumns : public ::testing::TestWithParam<Columns> {};

// Each score is read from the column its caption names; the output repeats
// the header and every cell of the row as they were, then the results in
// their usual order; a workbook holds the same.
TEST_P(BatchColumns, EachScoreComesFromTheColumnItsCaptionNames) {
  const Columns& c = GetParam();
  const std::filesystem::path folder = TestFolder("batch-columns");
  WriteBytes(folder / "in.csv", c.header + "\n" + c.row + "\n");
  const ProcessResult result = RunBatch(folder / "in.csv", {"--no-bom"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::vector<std::string> lines = SplitLines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(lines[0], c.header + "," + kResultHeader);
  const std::string results = ResultsOf(c.scores, folder);
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(lines[1], c.row + "," + results);

  const std::string python = PythonWithOpenpyxl();
  if (python.empty()) {
    return;
  }
  const ProcessResult workbook = RunBatch(folder / "in.csv", {"-o", (folder / "o.xlsx").string()});
  ASSERT_EQ(workbook.exit_code, 0) << workbook.err;
  const nlohmann::json book = ReadBack(python, "xlsx", folder / "o.xlsx");
  ASSERT_FALSE(book.is_null());
  const nlohmann::json& cells = book["rows"][1];
  const std::vector<std::string> expected = SplitCommas(c.row + "," + results);
  ASSERT_GE(cells.size(), expected.size());
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    const nlohmann::json& cell = cells[i];
    const std::string shown = cell["type"] == "number" ? ExactText(cell["value"].get<double>())
                                                       : cell["value"].get<std::string>();
    EXPECT_EQ(shown, expected[i]) << "column " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BatchColumns,
    ::testing::Values(
        Columns{"english_before_chinese", "座號,英文,國文,數學,專一,專二", "01,65,72,58,81,77",
                "72,65,58,81,77"},
        Columns{"other_columns_between", "座號,姓名,班級,國文,英文,備考,數學,專一,專二",
                "01,王小明,301,72,65,缺交作業,58,81,77", "72,65,58,81,77"},
        Columns{"subjects_first", "專二,專一,數學,英文,國文,姓名", "77,81,58,65,72,王小明",
                "72,65,58,81,77"},
        Columns{"english_captions", "Name,Math,Chinese,English,Specialty 2,Specialty 1",
                "x,58,72,65,77,81", "72,65,58,81,77"},
        Columns{"captions_with_words_around", "學號,國文成績,數學成績,英文成績,專一成績,(專二)",
                "s1,72,58,65,81,77", "72,65,58,81,77"},
        Columns{"all_subjects_after_six_columns",
                "座號,姓名,班級,學號,電話,導師,國文,英文,數學,專一,專二",
                "01,王小明,301,s1,0912,李老師,72,65,58,81,77", "72,65,58,81,77"},
        Columns{"usual_order", "姓名,國文,英文,數學,專一,專二", "王小明,72,65,58,81,77",
                "72,65,58,81,77"}),
    [](const ::testing::TestParamInfo<Columns>& row) { return row.param.name; });

// A header that names a subject twice, names two in one cell or names only
// some of them refuses the list: exit 1, a message that names the line and
// the captions, nothing on standard output and the -o file as it was.
TEST(BatchColumnsRefused, AHeaderTheColumnsCannotBeTakenFromChangesNothing) {
  struct Case {
    std::string name;
    std::string header;
    std::vector<std::string> said;  // what the message holds
  };
  const std::vector<Case> cases = {
      {"a subject twice",
       "姓名,國文,英文,數學,專一,專二,國文排名",
       {"第 1 行", "國文", "「國文」", "「國文排名」"}},
      {"some subjects", "座號,英文,國文,數學", {"第 1 行", "「英文」", "「國文」", "專一、專二"}},
      {"two subjects in one cell",
       "姓名,國文英文,數學,專一,專二,備考",
       {"第 1 行", "「國文英文」", "國文和英文"}},
      {"english twice",
       "Name,Chinese,English,Math,Specialty1,Specialty2,English 2",
       {"第 1 行", "「English」", "「English 2」"}},
  };
  const std::filesystem::path folder = TestFolder("batch-columns-refused");
  for (const Case& c : cases) {
    WriteBytes(folder / "in.csv", c.header + "\n01,65,72,58,81,77,1\n");
    for (const std::string out : {"", "kept.csv", "kept.xlsx"}) {
      std::vector<std::string> more;
      if (!out.empty()) {
        WriteBytes(folder / out, "the teacher's own file");
        more = {"-o", (folder / out).string()};
      }
      const ProcessResult result = RunBatch(folder / "in.csv", more);
      const std::string where = c.name + (!out.empty() ? " -o " + out : "");
      EXPECT_EQ(result.exit_code, 1) << where << ": " << result.err;
      EXPECT_EQ(result.out, "") << where;
      for (const std::string& said : c.said) {
        EXPECT_NE(result.err.find(said), std::string::npos) << where << ": " << result.err;
      }
      EXPECT_NE(result.err.find("in.csv"), std::string::npos) << where << ": " << result.err;
      if (!out.empty()) {
        EXPECT_EQ(ReadBytes(folder / out), "the teacher's own file") << where;
      }
    }
  }
}

}  // namespace
}  // namespace tesselin::testing
