// tesselin-cli plot, through its binary: the picture names what convert
// gives, in Traditional Chinese with faces that have the glyphs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/teacher_support.h"

namespace tesselin::testing {
namespace {

const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size())) {
    ++count;
  }
  return count;
}

// The character data of one text element, with its tag ends: ">國文</text>".
std::string TextElement(const std::string& text) {
  std::string element(">");
  element += text;
  element += "</text>";
  return element;
}

ProcessResult RunPlot(const std::vector<std::string>& group_args, const std::string& scores,
                      const std::filesystem::path& output) {
  std::vector<std::string> args = {"plot"};
  args.insert(args.end(), group_args.begin(), group_args.end());
  args.push_back("--scores=" + scores);
  args.push_back("-o");
  args.push_back(output.string());
  return RunCli(args);
}

TEST(Plot, EveryPanelNamesTheBoundsConvertGives) {
  const std::filesystem::path folder = TestFolder("plot");
  const std::vector<std::string> scores = {"87", "92", "64.5", "5", "70"};
  const ProcessResult result = RunPlot(kSampleGroup, "87,92,64.5,5,70", folder / "a.svg");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string svg = ReadBytes(folder / "a.svg");
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("font-family=\"'AR PL UMing TW', 'Noto Sans CJK TC', 'Microsoft JhengHei', "
                     "PMingLiU, sans-serif\""),
            std::string::npos);
  EXPECT_EQ(Count(svg, "<text "), Count(svg, "</text>"));
  // Two curves per panel, one per year.
  EXPECT_EQ(Count(svg, "<polyline "), 10u);

  const nlohmann::json convert = ConvertJson(kSampleGroup, scores);
  const std::vector<std::string> captions = {"國文", "英文", "數學", "專一", "專二"};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NE(svg.find(TextElement(captions[k])), std::string::npos) << captions[k];
    std::string caption = "今年 ";
    caption += scores[k];
    caption += " 分，";
    if (!convert["lowerFound"][k].get<bool>() && !convert["upperFound"][k].get<bool>()) {
      caption += "去年找不到相當分數";
    } else {
      caption += "約為去年 " + std::to_string(convert["lower"][k].get<int>()) + " ~ " +
                 std::to_string(convert["upper"][k].get<int>()) + " 分";
    }
    EXPECT_NE(svg.find(TextElement(caption)), std::string::npos) << caption;
  }
  EXPECT_NE(svg.find(TextElement(convert["summary"].get<std::string>())), std::string::npos);
  EXPECT_NE(svg.find(TextElement(convert["weightedTotalText"].get<std::string>())),
            std::string::npos);
}

// A group name with XML's special characters is written escaped.
TEST(Plot, EscapesTheGroupName) {
  const std::filesystem::path folder = TestFolder("plot-escape");
  for (const std::string year : {"114", "115"}) {
    std::filesystem::copy_file(
        std::filesystem::path(SampleDir()) / (year + "學年度原始成績(範例群).txt"),
        folder / (year + "學年度原始成績(A&B<群>).txt"));
  }
  const ProcessResult result = RunPlot(
      {"--group", "A&B<群>", "--last", "114", "--this", "115", "--data-dir", folder.string()},
      "50,50,50,50,50", folder / "a.svg");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string svg = ReadBytes(folder / "a.svg");
  EXPECT_NE(svg.find("A&amp;B&lt;群&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("A&B"), std::string::npos);
}

TEST(PlotExitStatus, TableOfCommandLines) {
  const std::filesystem::path folder = TestFolder("plot-status");
  struct Case {
    std::vector<std::string> group;
    std::string scores;
    std::string output;
    int status;
    std::string message;
  };
  const std::string out = (folder / "out.svg").string();
  const std::vector<Case> cases = {
      {kSampleGroup, "100.5,50,50,50,50", out, 1,
       "國文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數"},
      {{"--group", "無此群", "--last", "114", "--this", "115"},
       "50,50,50,50,50",
       out,
       1,
       "請輸入正確學群及年度"},
      {kSampleGroup, "50,50,50,50", out, 2, ""},
      {kSampleGroup, "50,50,abc,50,50", out, 2, ""},
      {kSampleGroup, "50,50,50,50,50", (folder / "missing" / "out.svg").string(), 1,
       "無法寫入輸出檔"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunPlot(c.group, c.scores, c.output);
    EXPECT_EQ(result.exit_code, c.status) << c.scores << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << "a refused run writes no file";
  }
  // -o is required.
  std::vector<std::string> args = {"plot"};
  args.insert(args.end(), kSampleGroup.begin(), kSampleGroup.end());
  args.push_back("--scores=50,50,50,50,50");
  EXPECT_EQ(RunCli(args).exit_code, 2);
}

}  // namespace
}  // namespace tesselin::testing
