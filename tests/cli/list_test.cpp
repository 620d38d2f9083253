// tesselin-cli list, and the hint of a failed import when a file is missing,
// run through the binary.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

namespace fs = std::filesystem;

// The text of a data file that imports: 101 rows, one for each score from 100 down to 0, with five
// subjects in each, so 101 × 5 = 505 fields. Row index 3, which is score 97, is the one row that
// isn't zero.
std::string GoodFile() {
  std::string text;
  for (int i = 0; i < 101; ++i) {
    text += i == 3 ? "1,2,3,4,5\n" : "0,0,0,0,0\n";
  }
  return text;
}

// A folder of files named as data files and others that only look like them.
fs::path ListingFolder() {
  // The tests below depend on this exact set: four files that list shows, of which three import,
  // and five entries that it must leave out. A file added here changes the expected output of list
  // and the years named in the hints.
  const fs::path folder = TestFolder("listing");
  WriteBytes(folder / PathFromUtf8("115學年度原始成績(商管群).txt"), GoodFile());
  WriteBytes(folder / PathFromUtf8("99學年度原始成績(商管群).txt"), GoodFile());
  // The name is right but there are only three of the 505 fields, so list must show this file
  // together with the reason it fails.
  WriteBytes(folder / PathFromUtf8("114學年度原始成績(商管群).txt"), "1,2,3\n");
  // A space inside the group name must survive into the listing as part of the group.
  WriteBytes(folder / PathFromUtf8("114學年度原始成績(外語群 英語類).txt"), GoodFile());
  // No year text gives these names, so no import opens them.
  WriteBytes(folder / PathFromUtf8("0114學年度原始成績(商管群).txt"), GoodFile());
  // The extension is wrong here, and the next name has no year before its fixed text.
  WriteBytes(folder / PathFromUtf8("114學年度原始成績(商管群).csv"), GoodFile());
  WriteBytes(folder / PathFromUtf8("學年度原始成績(商管群).txt"), GoodFile());
  WriteBytes(folder / "notes.txt", "");
  // A folder is no file.
  fs::create_directories(folder / PathFromUtf8("113學年度原始成績(商管群).txt"));
  return folder;
}

// Comparing the whole output also pins the order and the omissions: years sort as numbers, so 99
// comes before 114, and the look-alike names never appear. A file that can't be imported is a
// finding of list, not a failure of it, so the status stays 0.
TEST(ListCommand, ListsGroupsAndYearsWithWhetherEachImports) {
  const fs::path folder = ListingFolder();
  const auto result = RunCli({"list", "--data-dir", PathToUtf8(folder)});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(
      result.out,
      "商管群 99 學年度：可以匯入\n"
      "商管群 114 學年度：無法匯入，檔案在第 3 個欄位之後就結束了，資料檔需要 505 個欄位（100 "
      "分到 0 分，每個分數 5 科）\n"
      "商管群 115 學年度：可以匯入\n"
      "外語群 英語類 114 學年度：可以匯入\n");
}

TEST(ListCommand, JsonGivesOneObjectPerFile) {
  const fs::path folder = ListingFolder();
  const auto result = RunCli({"list", "--json", "--data-dir", PathToUtf8(folder)});
  EXPECT_EQ(result.exit_code, 0);
  const std::vector<nlohmann::json> lines = JsonLines(result.out);
  // Must stop the test here when the count is off, as the lines below index up to lines[3].
  ASSERT_EQ(lines.size(), 4u);
  // Compares the whole object, so a file that imports may carry no further key such as "error".
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"group": "商管群", "year": "99",
      "file": "99學年度原始成績(商管群).txt", "ok": true})"));
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[1]["error"],
            "檔案在第 3 個欄位之後就結束了，資料檔需要 505 個欄位（100 分到 0 分，每個分數 5 科）");
  EXPECT_EQ(lines[3]["group"], "外語群 英語類");
}

TEST(ListCommand, TheSamplesAndAnEmptyOrMissingFolder) {
  const fs::path empty = TestFolder("listing_empty");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  // An empty folder is a success that explains itself on standard output, while a missing one is
  // an error with status 1. With --json the empty folder prints nothing, so a reader that parses
  // each line never meets plain prose.
  const std::vector<Case> cases = {
      {{"list", "--data-dir", TESSELIN_SAMPLES},
       0,
       "範例群 114 學年度：可以匯入\n範例群 115 學年度：可以匯入\n",
       ""},
      {{"list", "--data-dir", PathToUtf8(empty)},
       0,
       "資料夾 " + PathToUtf8(empty) +
           " 中沒有資料檔（檔名如 114學年度原始成績(商管群).txt；tesselin-cli make "
           "可以從成績人數表做出資料檔）\n",
       ""},
      {{"list", "--json", "--data-dir", PathToUtf8(empty)}, 0, "", ""},
      {{"list", "--data-dir", (empty / "none").string()},
       1,
       "",
       "無法讀取資料夾 " + (empty / "none").string() + "（No such file or directory）\n"},
  };
  for (const Case& c : cases) {
    const auto result = RunCli(c.args);
    EXPECT_EQ(result.exit_code, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// A folder of ten thousand groups, one of them with thirty years: the hint
// names ten of each and says how many more there are.
TEST(ImportHint, NamesAFewGroupsAndYearsAndCountsTheRest) {
  // The files are empty and could not be imported, yet the hint still counts them: it goes by
  // names, not contents.
  const fs::path folder = TestFolder("many_groups");
  for (int g = 0; g < 10'000; ++g) {
    char name[16];
    // Zero padding makes text order equal number order, so the first ten groups are 00000 to
    // 00009. The name takes 5 digits, 3 bytes of UTF-8 and the terminator, 9 of the 16 bytes.
    std::snprintf(name, sizeof name, "%05d群", g);
    WriteBytes(folder / PathFromUtf8("1學年度原始成績(" + std::string(name) + ").txt"), "");
  }
  for (int year = 100; year < 130; ++year) {
    WriteBytes(folder / PathFromUtf8(std::to_string(year) + "學年度原始成績(多年群).txt"), "");
  }
  const std::string dir = PathToUtf8(folder);
  const auto missing_group = RunCli({"convert", "--group", "餐旅群", "--last", "1", "--this", "2",
                                     "--scores", "1,2,3,4,5", "--data-dir", dir});
  EXPECT_EQ(missing_group.exit_code, 1);
  EXPECT_NE(missing_group.err.find("有資料檔的學群：00000群（1），00001群（1），"),
            std::string::npos)
      << missing_group.err;
  // There are 10,001 groups, the numbered ones and 多年群; ten are named, which leaves 9991.
  EXPECT_NE(missing_group.err.find("00009群（1），另有 9991 個學群（tesselin-cli list"),
            std::string::npos)
      << missing_group.err;
  EXPECT_EQ(missing_group.err.find("00010群"), std::string::npos);
  // Bounds the message in bytes: at about 18 bytes a group, naming all of them would take some
  // 180,000.
  EXPECT_LT(missing_group.err.size(), 2000u);
  const auto missing_year = RunCli({"convert", "--group", "多年群", "--last", "98", "--this", "99",
                                    "--scores", "1,2,3,4,5", "--data-dir", dir});
  EXPECT_EQ(missing_year.exit_code, 1);
  // Years 100 to 129 make thirty; 100 to 109 are named and 20 are left.
  EXPECT_NE(
      missing_year.err.find("學群「多年群」沒有 98、99 學年度的資料檔；它有 100、101、102、"
                            "103、104、105、106、107、108、109 學年度，另有 20 個學年度的資料檔"),
      std::string::npos)
      << missing_year.err;
}

TEST(ImportHint, AFailedImportEndsWithWhichFileIsMissing) {
  const fs::path folder = ListingFolder();
  const std::string dir = PathToUtf8(folder);
  const std::string commands =
      "（tesselin-cli list 列出資料夾中的資料檔，tesselin-cli make 從成績人數表做出資料檔）\n";
  struct Case {
    std::string group;
    std::string last;
    std::string this_year;
    std::string hint;  // after the import's own message; empty: none
  };
  // Year 113 counts as missing although a folder bears that file name. The pair 112 and 0112 is
  // one year once the leading zero is dropped, so the hint names it once.
  const std::vector<Case> cases = {
      {"餐旅群", "114", "115",
       "資料夾 " + dir +
           " 中沒有學群「餐旅群」的資料檔；有資料檔的學群：商管群（99、114、115），外語群 "
           "英語類（114）" +
           commands},
      {"商管群", "113", "115",
       "學群「商管群」沒有 113 學年度的資料檔；它有 99、114、115 學年度的資料檔" + commands},
      {"商管群", "115", "116",
       "學群「商管群」沒有 116 學年度的資料檔；它有 99、114、115 學年度的資料檔" + commands},
      {"商管群", "112", "0112",
       "學群「商管群」沒有 112 學年度的資料檔；它有 99、114、115 學年度的資料檔" + commands},
      {"商管群", "100", "101",
       "學群「商管群」沒有 100、101 學年度的資料檔；它有 99、114、115 學年度的資料檔" + commands},
      // Both files are there: the failure has another cause, and no hint.
      {"商管群", "114", "115", ""},
      // A year that is not a number is no missing file.
      {"商管群", "x", "115", ""},
  };
  for (const Case& c : cases) {
    const auto result = RunCli({"convert", "--group", c.group, "--last", c.last, "--this",
                                c.this_year, "--scores", "1,2,3,4,5", "--data-dir", dir});
    EXPECT_EQ(result.exit_code, 1) << c.group << c.last << c.this_year;
    EXPECT_TRUE(result.err.starts_with("請輸入正確學群及年度：")) << result.err;
    // An empty hint matches any ending, so for those cases the search for the command name below
    // is the real check.
    const bool has_hint = result.err.ends_with(c.hint);
    EXPECT_TRUE(has_hint) << result.err;
    if (c.hint.empty()) {
      EXPECT_EQ(result.err.find("tesselin-cli list"), std::string::npos) << result.err;
    }
  }
  // Every command that imports ends the same way.
  const std::string hint =
      "學群「商管群」沒有 113 學年度的資料檔；它有 99、114、115 學年度的資料檔" + commands;
  std::vector<std::string> importing = {"table", "batch"};
#ifdef TESSELIN_CLI_DRAWS
  importing.push_back("plot");
#endif
  for (const std::string& command : importing) {
    std::vector<std::string> args = {command,  "--group", "商管群",     "--last", "113",
                                     "--this", "115",     "--data-dir", dir};
    if (command == "batch") {
      // A header without students is enough, since the failed import is what ends the run.
      args.push_back(
          PathToUtf8(WriteBytes(folder / "class.csv", "座號,國文,英文,數學,專一,專二\n")));
    }
    if (command == "plot") {
      args.insert(args.end(), {"--scores", "1,2,3,4,5", "-o", (folder / "p.pdf").string()});
    }
    const auto result = RunCli(args);
    EXPECT_EQ(result.exit_code, 1) << command;
    // The hint includes the final newline, so nothing may follow it.
    EXPECT_TRUE(result.err.ends_with(hint)) << command << ": " << result.err;
  }
}

}  // namespace
}  // namespace tesselin::cli
