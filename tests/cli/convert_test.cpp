// tesselin-cli convert, run through the binary.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

using nlohmann::json;

// The fixture group of the rank conversion example: last year 2 at 95, 3 at
// 90, 5 at 88, 10 at 85, 30 at 60, 50 at 50; this year 1 at 98, 4 at 92, 6
// at 87, 9 at 80, 30 at 70, 50 at 40, 20 at 10; in every subject.
std::vector<std::string> ExampleArgs(const std::string& scores) {
  return {"convert", "--group",  "例題群", "--last",     "1",          "--this",
          "2",       "--scores", scores,   "--data-dir", FixturesDir()};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

json ConvertJson(const std::vector<std::string>& args) {
  const auto result = RunCli(With(args, {"--json"}));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<json> lines = JsonLines(result.out);
  EXPECT_EQ(lines.size(), 1u) << result.out;
  return lines.empty() ? json() : lines[0];
}

// The output on the samples, byte for byte as the files hold it: the same on
// every system (line ends and number texts included), as scripts and
// spreadsheets read it.
TEST(ConvertCommand, SamplesGiveTheSameBytesEverywhere) {
  struct Case {
    const char* fixture;
    std::vector<std::string> extra;
  };
  for (const Case& c :
       std::vector<Case>{{"convert_samples.json", {"--json"}}, {"convert_samples.txt", {}}}) {
    const std::string expected = ReadBytes(PathFromUtf8(FixtureFile(c.fixture)));
    ASSERT_FALSE(expected.empty()) << c.fixture;
    const auto result =
        RunCli(With({"convert", "--group", "範例群", "--last", "114", "--this", "115", "--scores",
                     "72.5,65,58.5,81,76.5", "--data-dir", TESSELIN_SAMPLES},
                    c.extra));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expected) << c.fixture;
  }
}

TEST(ConvertCommand, RankExampleAsJson) {
  const json out = ConvertJson(ExampleArgs("87,92,100,5,70"));
  EXPECT_EQ(Keys(out),
            (std::vector<std::string>{"gradePoints", "group", "lastYear", "lower", "lowerFound",
                                      "lowerTotal", "scores", "summary", "thisYear", "topScores",
                                      "upper", "upperFound", "upperTotal", "weightedLowerTotal",
                                      "weightedTotal", "weightedTotalText", "weightedUpperTotal"}));
  EXPECT_EQ(out["group"], "例題群");
  EXPECT_EQ(out["lastYear"], "1");
  EXPECT_EQ(out["thisYear"], "2");
  EXPECT_EQ(out["scores"], json({87, 92, 100, 5, 70}));
  EXPECT_EQ(out["topScores"], json::parse(R"({"last": [95, 95, 95, 95, 95],
                                               "this": [98, 98, 98, 98, 98]})"));
  EXPECT_EQ(out["lower"], json({88, 90, 100, 0, 60}));
  EXPECT_EQ(out["upper"], json({89, 94, 99, 0, 84}));
  EXPECT_EQ(out["lowerFound"], json({true, true, true, false, true}));
  EXPECT_EQ(out["upperFound"], json({true, true, true, false, true}));
  EXPECT_EQ(out["lowerTotal"], 338);
  EXPECT_EQ(out["upperTotal"], 366);
  EXPECT_EQ(out["weightedLowerTotal"], 398);
  EXPECT_EQ(out["weightedUpperTotal"], 450);
  EXPECT_EQ(out["weightedTotal"], 429);
  EXPECT_EQ(out["weightedTotalText"], "加權總分：429");
  EXPECT_EQ(out["summary"], "今年分數 429分，約為去年 398 ~ 450");
  // Against the imported tops 95 (w 6.33) and 98 (w 6.53): 88 gets 14, 60
  // gets 10, 0 gets 0 (a sixteenth pass); this year 87 gets 14, 5 gets 1, 70
  // gets 11.
  EXPECT_EQ(out["gradePoints"], json::parse(R"({
      "lower": [14, 15, 15, 0, 10], "upper": [15, 15, 15, 0, 14],
      "lowerTotal": 54, "upperTotal": 59,
      "thisYear": [14, 15, 15, 1, 11], "thisYearTotal": 56,
      "summary": "今年級分： 56級分，約為去年 54 ~ 59 級分"})"));
}

TEST(ConvertCommand, RankExampleAsPlainText) {
  const auto result = RunCli(ExampleArgs("87,92,100,5,70"));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "年度各科最高分 去年 國文：95\n"
            "年度各科最高分 去年 英文：95\n"
            "年度各科最高分 去年 數學：95\n"
            "年度各科最高分 去年 專一：95\n"
            "年度各科最高分 去年 專二：95\n"
            "年度各科最高分 今年 國文：98\n"
            "年度各科最高分 今年 英文：98\n"
            "年度各科最高分 今年 數學：98\n"
            "年度各科最高分 今年 專一：98\n"
            "年度各科最高分 今年 專二：98\n"
            "加權總分：429\n"
            "成績換算結果 下限 國文：88\n"
            "成績換算結果 下限 英文：90\n"
            "成績換算結果 下限 數學：100\n"
            "成績換算結果 下限 專一：0\n"
            "成績換算結果 下限 專二：60\n"
            "成績換算結果 下限 總分：338\n"
            "成績換算結果 下限 加權：398\n"
            "成績換算結果 上限 國文：89\n"
            "成績換算結果 上限 英文：94\n"
            "成績換算結果 上限 數學：99\n"
            "成績換算結果 上限 專一：0\n"
            "成績換算結果 上限 專二：84\n"
            "成績換算結果 上限 總分：366\n"
            "成績換算結果 上限 加權：450\n"
            "今年分數 429分，約為去年 398 ~ 450\n"
            "級分換算結果 下限 國文：14\n"
            "級分換算結果 下限 英文：15\n"
            "級分換算結果 下限 數學：15\n"
            "級分換算結果 下限 專一：0\n"
            "級分換算結果 下限 專二：10\n"
            "級分換算結果 下限 總級分：54\n"
            "級分換算結果 上限 國文：15\n"
            "級分換算結果 上限 英文：15\n"
            "級分換算結果 上限 數學：15\n"
            "級分換算結果 上限 專一：0\n"
            "級分換算結果 上限 專二：14\n"
            "級分換算結果 上限 總級分：59\n"
            "今年級分： 56級分，約為去年 54 ~ 59 級分\n");
}

// The grade-point conversion with the tops a user typed over the imported ones;
// the fixture group's bounds for 82,76,64,57,68 are 80,75,62,55,66 and
// 83,78,66,58,70.
std::vector<std::string> GradePointArgs() {
  return {"convert", "--group",  "級分例題群",     "--last",     "1",          "--this",
          "2",       "--scores", "82,76,64,57,68", "--data-dir", FixturesDir()};
}

TEST(ConvertCommand, GradePointConversionWithTypedTopScores) {
  const std::vector<std::string> args =
      With(GradePointArgs(), {"--top-last", "98,100,100,96,99", "--top-this", "97,100,100,95,98"});
  const json out = ConvertJson(args);
  EXPECT_EQ(out["lower"], json({80, 75, 62, 55, 66}));
  EXPECT_EQ(out["upper"], json({83, 78, 66, 58, 70}));
  EXPECT_EQ(out["topScores"], json::parse(R"({"last": [98, 100, 100, 96, 99],
                                               "this": [97, 100, 100, 95, 98]})"));
  EXPECT_EQ(out["gradePoints"], json::parse(R"({
      "lower": [13, 12, 10, 9, 10], "upper": [13, 12, 10, 10, 11],
      "lowerTotal": 54, "upperTotal": 56,
      "thisYear": [13, 12, 10, 9, 11], "thisYearTotal": 55,
      "summary": "今年級分： 55級分，約為去年 54 ~ 56 級分"})"));

  const auto plain = RunCli(args);
  EXPECT_EQ(plain.exit_code, 0);
  const std::string tail =
      "級分換算結果 下限 國文：13\n"
      "級分換算結果 下限 英文：12\n"
      "級分換算結果 下限 數學：10\n"
      "級分換算結果 下限 專一：9\n"
      "級分換算結果 下限 專二：10\n"
      "級分換算結果 下限 總級分：54\n"
      "級分換算結果 上限 國文：13\n"
      "級分換算結果 上限 英文：12\n"
      "級分換算結果 上限 數學：10\n"
      "級分換算結果 上限 專一：10\n"
      "級分換算結果 上限 專二：11\n"
      "級分換算結果 上限 總級分：56\n"
      "今年級分： 55級分，約為去年 54 ~ 56 級分\n";
  ASSERT_GE(plain.out.size(), tail.size());
  EXPECT_EQ(plain.out.substr(plain.out.size() - tail.size()), tail);
}

struct TopScoreCase {
  std::string name;
  std::vector<std::string> extra;
  json top_scores;
  int this_year_total;
};

// The imported tops of 級分例題群 are 84,79,67,59,71 and 83,77,65,58,69; each
// row typed on the command line replaces only its own row.
TEST(ConvertCommand, TypedTopScoresReplaceOnlyTheirRow) {
  const std::vector<TopScoreCase> cases = {
      {"Imported", {}, json::parse(R"({"last": [84,79,67,59,71], "this": [83,77,65,58,69]})"), 0},
      {"LastTyped",
       {"--top-last", "98,100,100,96,99"},
       json::parse(R"({"last": [98,100,100,96,99], "this": [83,77,65,58,69]})"),
       0},
      {"ThisTyped",
       {"--top-this", "97,100,100,95,98"},
       json::parse(R"({"last": [84,79,67,59,71], "this": [97,100,100,95,98]})"),
       55},
      {"Fractions",
       {"--top-this", "97.5, 100 ,1e2,95,98"},
       json::parse(R"({"last": [84,79,67,59,71], "this": [97.5,100,100,95,98]})"),
       0},
  };
  for (const TopScoreCase& c : cases) {
    const json out = ConvertJson(With(GradePointArgs(), c.extra));
    EXPECT_EQ(out["topScores"], c.top_scores) << c.name;
    if (c.this_year_total != 0) {
      EXPECT_EQ(out["gradePoints"]["thisYearTotal"], c.this_year_total) << c.name;
    }
  }
  // Each raw score lies just below its imported this-year top (82 of 83, ...),
  // so each gets 15 against it.
  EXPECT_EQ(ConvertJson(GradePointArgs())["gradePoints"]["thisYear"], json({15, 15, 15, 15, 15}));
}

TEST(ConvertCommand, TypedTopScoresAppearAsTyped) {
  const auto result = RunCli(With(
      GradePointArgs(), {"--top-last", "98.0,100,100,96,99", "--top-this", "97,100,100,95, 98"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("年度各科最高分 去年 國文：98.0\n"), std::string::npos);
  EXPECT_NE(result.out.find("年度各科最高分 今年 專二： 98\n"), std::string::npos);
  EXPECT_NE(result.out.find("今年級分： 55級分，約為去年 54 ~ 56 級分\n"), std::string::npos);
}

TEST(ConvertCommand, TableWithoutTopScoreLeavesItsBoxEmpty) {
  // The import example: 專一 has no examinee in either year, 專二 only at 0.
  const std::vector<std::string> args = {"convert",     "--group",    "匯入例題群", "--last",
                                         "1",           "--this",     "2",          "--scores",
                                         "99,0,50,0,0", "--data-dir", FixturesDir()};
  const json out = ConvertJson(args);
  EXPECT_EQ(out["topScores"], json::parse(R"({"last": [99, 99, 97, null, 0],
                                               "this": [99, 99, 97, null, 0]})"));
  // An empty box reads as top 0: every score of 0 or more gets 15; so does
  // top 0 itself. Against top 99 a score of 0 gets 0, against 97 50 gets 8.
  EXPECT_EQ(out["gradePoints"]["lower"][3], 15);
  EXPECT_EQ(out["gradePoints"]["upper"][3], 15);
  EXPECT_EQ(out["gradePoints"]["thisYear"], json({15, 0, 8, 15, 15}));

  const auto plain = RunCli(args);
  EXPECT_NE(plain.out.find("年度各科最高分 去年 專一：\n"), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("年度各科最高分 今年 專二：0\n"), std::string::npos) << plain.out;
}

struct ScoreCase {
  std::string scores;
  double weighted_total;
  std::string weighted_total_text;
  int chinese_lower;
  bool chinese_lower_found;
  int chinese_upper;
};

TEST(ConvertCommand, ScoresAreReadAsTyped) {
  const std::vector<ScoreCase> cases = {
      {"87,92,100,5,70", 429, "加權總分：429", 88, true, 89},
      // 87.5 uses index 88 for both searches; 86.5 uses 86 and 88.
      {"87.5,92,100,5,70", 429.5, "加權總分：429.5", 90, true, 89},
      {"86.5,92,100,5,70", 428.5, "加權總分：428.5", 88, true, 89},
      {" 8.7e1 ,92,100,5,70", 429, "加權總分：429", 88, true, 89},
      // The edges of the valid range: -0.5 reads index 0, where 120 examinees
      // this year are more than last year's 100.
      {"-0.5,92,100,5,70", 341.5, "加權總分：341.5", 0, false, 0},
      {"100.49,92,100,5,70", 100.49 + 92 + 100 + 5 + 70 + 5 + 70, "加權總分：442.49", 100, true,
       99},
  };
  for (const ScoreCase& c : cases) {
    const json out = ConvertJson(ExampleArgs(c.scores));
    EXPECT_EQ(out["weightedTotal"].get<double>(), c.weighted_total) << c.scores;
    EXPECT_EQ(out["weightedTotalText"], c.weighted_total_text) << c.scores;
    EXPECT_EQ(out["lower"][0], c.chinese_lower) << c.scores;
    EXPECT_EQ(out["lowerFound"][0], c.chinese_lower_found) << c.scores;
    EXPECT_EQ(out["upper"][0], c.chinese_upper) << c.scores;
  }
}

TEST(ConvertCommand, YearsAreTheYearPartsOfTheFileNames) {
  std::vector<std::string> args = ExampleArgs("87,92,100,5,70");
  args[4] = "01";
  args[6] = " 2 ";
  const json out = ConvertJson(args);
  EXPECT_EQ(out["lastYear"], "1");
  EXPECT_EQ(out["thisYear"], "2");
  EXPECT_EQ(out["summary"], "今年分數 429分，約為去年 398 ~ 450");
}

TEST(ConvertCommand, ScoreOutsideTheValidRangeIsRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"100.5,0,0,0,0", "國文"},  {"0,-0.51,0,0,0", "英文"}, {"0,0,1e300,0,0", "數學"},
      {"0,0,0,-1e300,0", "專一"}, {"0,0,0,0,101", "專二"},   {"0,0,0,200,-1", "專一"},
  };
  for (const auto& [scores, subject] : cases) {
    const auto result = RunCli(ExampleArgs(scores));
    EXPECT_EQ(result.exit_code, 1) << scores;
    EXPECT_EQ(result.out, "") << scores;
    EXPECT_EQ(result.err, subject + "成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數\n")
        << scores;
  }
}

TEST(ConvertCommand, FailedImportIsRefusedWithTheImportMessage) {
  const auto with = [](int position, const std::string& value) {
    std::vector<std::string> args = ExampleArgs("87,92,100,5,70");
    args[static_cast<std::size_t>(position)] = value;
    return args;
  };
  const std::vector<std::vector<std::string>> cases = {
      with(6, "3"),                       // no file for this year
      with(4, "3"),                       // nor for last year
      with(4, "x"),                       // a year that is not a number
      with(6, ""),                        // an empty year
      with(2, "不存在群"),                // a group without files
      with(2, "例題群 "),                 // the group text is taken unchanged
      with(2, "../fixtures/例題群"),      // never a path outside the folder
      with(10, FixturesDir() + "/none"),  // a data folder that does not exist
      {"convert", "--group", "短檔群", "--last", "1", "--this", "2", "--scores", "87,92,100,5,70",
       "--data-dir", FixturesDir()},  // this year's file is one field short
  };
  for (const auto& args : cases) {
    const auto result = RunCli(args);
    EXPECT_EQ(result.exit_code, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
    // The window's sentence, then why, on one line; a line naming the files
    // the folder holds follows when the group or a year has none.
    EXPECT_TRUE(result.err.starts_with("請輸入正確學群及年度：")) << result.err;
    const std::size_t first_end = result.err.find('\n');
    EXPECT_GT(first_end, std::string("請輸入正確學群及年度：").size()) << result.err;
    const std::string rest = result.err.substr(first_end + 1);
    EXPECT_TRUE(rest.empty() || (rest.find("tesselin-cli list") != std::string::npos &&
                                 rest.find('\n') == rest.size() - 1))
        << result.err;
  }
}

TEST(ConvertCommand, UsageErrorsExitWithTwo) {
  const std::vector<std::string> base = ExampleArgs("87,92,100,5,70");
  const auto without = [&](const std::string& option) {
    std::vector<std::string> args;
    for (std::size_t i = 0; i < base.size(); ++i) {
      if (base[i] == option) {
        ++i;  // and its value
      } else {
        args.push_back(base[i]);
      }
    }
    return args;
  };
  std::vector<std::vector<std::string>> cases = {
      without("--group"),
      without("--last"),
      without("--this"),
      without("--scores"),
      With(base, {"--no-such-option"}),
      With(base, {"--top-last", "98,100,100,96"}),
      With(base, {"--top-this", "97,100,100,95,abc"}),
      With(base, {"--top-last", ""}),
  };
  for (const std::string scores :
       {"87,92,100,5", "87,92,100,5,70,1", "87,92,abc,5,70", "87,,100,5,70", "", "87,92,100,5,70,",
        "nan,0,0,0,0", "inf,0,0,0,0", "0x10,0,0,0,0", "1e400,0,0,0,0", "85分,0,0,0,0",
        "1 000,0,0,0,0"}) {
    cases.push_back(ExampleArgs(scores));
  }
  for (const auto& args : cases) {
    const auto result = RunCli(args);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(result.err, "") << ::testing::PrintToString(args);
  }
}

TEST(ConvertCommand, DataFolderDefaultsToTheExecutablesFolder) {
  // The samples lie beside the binary, not in the current directory.
  ASSERT_FALSE(std::filesystem::exists("114學年度原始成績(範例群).txt"));
  const std::vector<std::string> args = {"convert", "--group", "範例群",   "--last",        "114",
                                         "--this",  "115",     "--scores", "80,70,60,50,40"};
  const auto from_default = RunCli(args);
  EXPECT_EQ(from_default.exit_code, 0) << from_default.err;
  const auto from_samples = RunCli(With(args, {"--data-dir", TESSELIN_SAMPLES}));
  EXPECT_EQ(from_samples.exit_code, 0) << from_samples.err;
  EXPECT_EQ(from_default.out, from_samples.out);
  const json out = ConvertJson(args);
  EXPECT_EQ(out["lastYear"], "114");
  EXPECT_EQ(out["thisYear"], "115");
}

}  // namespace
}  // namespace tesselin::cli
