// tesselin-cli plot, through its binary: the kind of file asked for, an A4
// page, and the texts that convert gives, read back from the SVG with an XML
// parser and from the PDF with pdftotext.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};
const std::vector<std::string> kScores = {"87", "92", "64.5", "5", "70"};
constexpr char kScoresText[] = "87,92,64.5,5,70";
constexpr char kReferenceLine[] = "試算結果，僅供參考";

ProcessResult RunPlot(const std::vector<std::string>& group_args, const std::string& scores,
                      const std::filesystem::path& output,
                      const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"plot"};
  args.insert(args.end(), group_args.begin(), group_args.end());
  args.push_back("--scores=" + scores);
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("-o");
  args.push_back(output.string());
  return RunCli(args);
}

enum class Kind { kSvg, kPng, kPdf };

// Every build that draws writes SVG, and SVG where nothing names a format.
constexpr Kind kDefaultKind = Kind::kSvg;
const std::string kDefaultExtension = ".svg";

// What the first bytes of a file say it is.
std::string KindName(Kind kind) {
  return kind == Kind::kSvg ? "svg" : kind == Kind::kPng ? "png" : "pdf";
}
bool HasKind(const std::string& bytes, Kind kind) {
  switch (kind) {
    case Kind::kSvg:
      return bytes.starts_with("<?xml ") && bytes.find("<svg ") != std::string::npos &&
             bytes.ends_with("</svg>\n");
    case Kind::kPng:
      return bytes.starts_with("\x89PNG\r\n\x1a\n");
    case Kind::kPdf:
      return bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos;
  }
  return false;
}

// The width and height of a PNG, from its IHDR chunk.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& bytes) {
  const auto word = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    }
    return value;
  };
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  return {word(16), word(20)};
}

// The format comes from --format when given, else from the extension of -o
// (any case), else SVG (PNG in a build without SVG, which refuses SVG by
// name or by extension); every one is an upright A4 page.
TEST(PlotFormats, TableOfOutputNames) {
  const std::filesystem::path folder = TestFolder("plot-formats");
  const std::string pdfinfo = FindTool({"pdfinfo"});
  struct Case {
    std::string file;
    std::vector<std::string> more;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"a.svg", {}, Kind::kSvg},
      {"a.png", {}, Kind::kPng},
      {"a.pdf", {}, Kind::kPdf},
      {"A.PDF", {}, Kind::kPdf},
      {"b.img", {"--format", "png"}, Kind::kPng},
      {"c.out", {"--format", "PDF"}, Kind::kPdf},
      {"d.txt", {"--format", "svg"}, Kind::kSvg},
      {"e.picture", {}, kDefaultKind},
      {"f", {}, kDefaultKind},
  };
  for (const Case& c : cases) {
    const std::filesystem::path output = folder / c.file;
    const ProcessResult result = RunPlot(kSampleGroup, kScoresText, output, c.more);
    ASSERT_EQ(result.exit_code, 0) << c.file << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.file;
    const std::string bytes = ReadBytes(output);
    EXPECT_TRUE(HasKind(bytes, c.kind)) << c.file << " is not " << KindName(c.kind);
    if (c.kind == Kind::kPng) {
      // A4 at 144 dpi.
      EXPECT_EQ(PngSize(bytes), std::make_pair(1191u, 1684u)) << c.file;
    }
    if (c.kind == Kind::kPdf && !pdfinfo.empty()) {
      const PdfFacts facts = PdfInfo(pdfinfo, output);
      EXPECT_EQ(facts.pages, "1") << c.file;
      EXPECT_TRUE(facts.page_size.ends_with("(A4)")) << c.file << ": " << facts.page_size;
    }
  }
}

// "-o -" is standard output, in the format --format names (SVG without one).
TEST(PlotFormats, DashIsStandardOutput) {
  struct Case {
    std::vector<std::string> more;
    Kind kind;
  };
  for (const Case& c : {Case{{}, kDefaultKind}, Case{{"--format", "png"}, Kind::kPng},
                        Case{{"--format", "pdf"}, Kind::kPdf}}) {
    const ProcessResult result = RunPlot(kSampleGroup, kScoresText, "-", c.more);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(HasKind(result.out, c.kind)) << KindName(c.kind);
  }
}

#ifndef _WIN32
// The command line never needs a display, whatever platform the environment
// names for Qt programs (a desktop's QT_QPA_PLATFORM over ssh, for instance).
TEST(PlotFormats, NeedsNoDisplayWhateverTheEnvironmentSays) {
  const std::filesystem::path folder = TestFolder("plot-environment");
  const std::vector<std::vector<std::string>> environments = {
      {"QT_QPA_PLATFORM=xcb", "DISPLAY="},
      {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY="},
      {"QT_QPA_PLATFORM=no-such-platform"},
  };
  for (const std::vector<std::string>& environment : environments) {
    const std::filesystem::path output = folder / "a.png";
    std::vector<std::string> args = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    args.insert(args.end(), environment.begin(), environment.end());
    args.push_back(CliBinary());
    args.insert(args.end(), {"plot", "--group", "範例群", "--last", "114", "--this", "115",
                             "--scores", kScoresText, "-o", output.string()});
    const ProcessResult result = RunProcess("/usr/bin/env", args);
    EXPECT_EQ(result.exit_code, 0) << environment[0] << ": " << result.err;
    EXPECT_TRUE(HasKind(ReadBytes(output), Kind::kPng)) << environment[0];
    std::filesystem::remove(output);
  }
}
#endif

// The texts every form of the picture holds: the heading with the group and
// both years, the name when given, each subject's bounds as convert gives
// them, the weighted total, the summary and the line at the foot.
std::vector<std::string> ExpectedTexts(const nlohmann::json& convert, const std::string& name) {
  std::vector<std::string> texts = {"範例群：今年（115 學年度）成績在去年（114 學年度）的位置",
                                    kReferenceLine, convert["summary"].get<std::string>(),
                                    convert["weightedTotalText"].get<std::string>()};
  if (!name.empty()) {
    texts.push_back("考生：" + name);
  }
  const std::vector<std::string> captions = {"國文", "英文", "數學", "專一", "專二"};
  for (std::size_t k = 0; k < 5; ++k) {
    texts.push_back(captions[k]);
    std::string caption = "今年 " + kScores[k] + " 分，";
    if (!convert["lowerFound"][k].get<bool>() && !convert["upperFound"][k].get<bool>()) {
      caption += "去年找不到相當分數";
    } else {
      caption += "約為去年 " + std::to_string(convert["lower"][k].get<int>()) + " ~ " +
                 std::to_string(convert["upper"][k].get<int>()) + " 分";
    }
    texts.push_back(caption);
  }
  return texts;
}

struct TextCase {
  std::string label;
  std::string name;  // --name, or empty for none
};

void PrintTo(const TextCase& text_case, std::ostream* out) {
  *out << text_case.label;
}

class PlotTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PlotTexts, SvgElementsHoldWhatConvertGives) {
  const std::string python = FindTool({"/usr/bin/python3", "python3"});
  if (python.empty()) {
    GTEST_SKIP() << "python3 is not installed";
  }
  const std::filesystem::path folder = TestFolder("plot-svg-" + GetParam().label);
  std::vector<std::string> more;
  if (!GetParam().name.empty()) {
    more = {"--name", GetParam().name};
  }
  const ProcessResult result = RunPlot(kSampleGroup, kScoresText, folder / "a.svg", more);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const nlohmann::json svg = ReadBack(python, "svg", folder / "a.svg");
  ASSERT_FALSE(svg.is_null());
  EXPECT_EQ(svg["root"], "{http://www.w3.org/2000/svg}svg");
  EXPECT_EQ(svg["viewBox"], "0 0 595.276 841.89");
  EXPECT_EQ(svg["title"], "範例群：今年（115 學年度）成績在去年（114 學年度）的位置");
  // A viewer without the face it was drawn with picks another with the glyphs.
  for (const auto& family : svg["fontFamilies"]) {
    EXPECT_EQ(family,
              "'AR PL UMing TW', 'Noto Sans CJK TC', 'Microsoft JhengHei', PMingLiU, "
              "sans-serif");
  }
  // A text may be split over elements where the face changes, so the
  // elements are read as one text.
  std::string page;
  for (const auto& text : svg["texts"]) {
    page += text.get<std::string>();
  }
  for (const std::string& text :
       ExpectedTexts(ConvertJson(kSampleGroup, kScores), GetParam().name)) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  if (GetParam().name.empty()) {
    EXPECT_EQ(page.find("考生："), std::string::npos);
  }
}

TEST_P(PlotTexts, PdfTextHoldsWhatConvertGives) {
  const std::string pdftotext = FindTool({"pdftotext"});
  if (pdftotext.empty()) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  const std::filesystem::path folder = TestFolder("plot-pdf-" + GetParam().label);
  std::vector<std::string> more;
  if (!GetParam().name.empty()) {
    more = {"--name", GetParam().name};
  }
  const ProcessResult result = RunPlot(kSampleGroup, kScoresText, folder / "a.pdf", more);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string text = WithoutSpaces(PdfPageText(pdftotext, folder / "a.pdf", 1));
  for (const std::string& expected :
       ExpectedTexts(ConvertJson(kSampleGroup, kScores), GetParam().name)) {
    EXPECT_NE(text.find(WithoutSpaces(expected)), std::string::npos) << expected;
  }
  if (GetParam().name.empty()) {
    EXPECT_EQ(text.find("考生："), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, PlotTexts,
                         ::testing::Values(TextCase{"no_name", ""},
                                           TextCase{"chinese_name", "王小明"},
                                           TextCase{"markup_in_name", "A&B <陳>"}),
                         [](const ::testing::TestParamInfo<TextCase>& param_info) {
                           return param_info.param.label;
                         });

// A group name with XML's special characters is written escaped, and reads
// back as it was typed, in the title and on the page.
TEST(Plot, EscapesTheGroupName) {
  const std::string python = FindTool({"/usr/bin/python3", "python3"});
  if (python.empty()) {
    GTEST_SKIP() << "python3 is not installed";
  }
  const std::filesystem::path folder = TestFolder("plot-escape");
#ifdef _WIN32
  // Windows allows no < or > in a file name.
  const std::string group = "A&B群";
#else
  const std::string group = "A&B<群>";
#endif
  for (const std::string year : {"114", "115"}) {
    std::filesystem::copy_file(
        std::filesystem::path(SampleDir()) / PathFromUtf8(year + "學年度原始成績(範例群).txt"),
        folder / PathFromUtf8(year + "學年度原始成績(" + group + ").txt"));
  }
  const ProcessResult result =
      RunPlot({"--group", group, "--last", "114", "--this", "115", "--data-dir", folder.string()},
              "50,50,50,50,50", folder / "a.svg");
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(ReadBytes(folder / "a.svg").find("A&B"), std::string::npos);
  const nlohmann::json svg = ReadBack(python, "svg", folder / "a.svg");
  ASSERT_FALSE(svg.is_null());
  const std::string heading = group + "：今年（115 學年度）成績在去年（114 學年度）的位置";
  EXPECT_EQ(svg["title"], heading);
  std::string page;
  for (const auto& text : svg["texts"]) {
    page += text.get<std::string>();
  }
  EXPECT_NE(page.find(heading), std::string::npos);
  EXPECT_NE(page.find("學群：" + group), std::string::npos);
}

// A name with characters that show nothing (and that XML cannot hold) shows
// each of them by its picture; the SVG stays well-formed XML.
TEST(PlotCharacters, ControlCharactersAreShownAndTheSvgIsWellFormed) {
  const std::string python = FindTool({"/usr/bin/python3", "python3"});
  const std::string pdftotext = FindTool({"pdftotext"});
  if (python.empty()) {
    GTEST_SKIP() << "python3 is not installed";
  }
  struct Case {
    std::string label;
    std::string name;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"controls",
       "a\x01"
       "b\x0C"
       "c",
       "a\u2401b\u240Cc"},
      {"tab and line feed", "王\t小\n明", "王\u2409小\u240A明"},
      {"escape and delete",
       "x\x1B"
       "y\x7F",
       "x\u241By\u2421"},
      {"C1 control and noncharacter",
       "a\xC2\x85"
       "b\xEF\xBF\xBE",
       "a\uFFFDb\uFFFD"},
  };
  const std::filesystem::path folder = TestFolder("plot-characters");
  for (const Case& c : cases) {
    const ProcessResult svg_run =
        RunPlot(kSampleGroup, kScoresText, folder / "a.svg", {"--name", c.name});
    ASSERT_EQ(svg_run.exit_code, 0) << c.label << ": " << svg_run.err;
    // The XML parser refuses a file that is not well-formed.
    const nlohmann::json svg = ReadBack(python, "svg", folder / "a.svg");
    ASSERT_FALSE(svg.is_null()) << c.label;
    std::string page;
    for (const auto& text : svg["texts"]) {
      page += text.get<std::string>();
    }
    EXPECT_NE(page.find("考生：" + c.shown), std::string::npos) << c.label;
    if (!pdftotext.empty()) {
      const ProcessResult pdf_run =
          RunPlot(kSampleGroup, kScoresText, folder / "a.pdf", {"--name", c.name});
      ASSERT_EQ(pdf_run.exit_code, 0) << c.label << ": " << pdf_run.err;
      EXPECT_NE(PdfPageText(pdftotext, folder / "a.pdf", 1).find("考生：" + c.shown),
                std::string::npos)
          << c.label;
    }
  }
}

// A group as long as a file name allows and a name as long as --name takes
// stay whole on the page: the heading breaks into lines and shrinks, no word
// comes near an edge, and the legend's group line fits its place.
TEST(PlotLongTexts, HeadingOfAnyLengthStaysOnThePage) {
  const std::string pdftotext = FindTool({"pdftotext"});
  if (pdftotext.empty()) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  std::string chinese_group;
  std::string chinese_name;
  for (int i = 0; i < 70; ++i) {
    chinese_group += "資";
  }
  for (int i = 0; i < 100; ++i) {
    chinese_name += i % 3 == 0 ? "王" : i % 3 == 1 ? "小" : "明";
  }
  struct Case {
    std::string label;
    std::string group;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"latin group, no name", std::string(222, 'W'), ""},
      {"latin group, chinese name", std::string(222, 'W'), chinese_name},
      {"chinese group, latin name", chinese_group, std::string(100, 'W')},
      {"words", "Design and Visual Communication Design and Visual Communication Group",
       "Chen Da-Wei of the Third Year Class A, seat number twelve, Taipei"},
  };
  const std::filesystem::path folder = TestFolder("plot-long");
  for (const Case& c : cases) {
    CopySamplesAs(c.group, folder);
    std::vector<std::string> more;
    if (!c.name.empty()) {
      more = {"--name", c.name};
    }
    const ProcessResult result = RunPlot(
        {"--group", c.group, "--last", "114", "--this", "115", "--data-dir", folder.string()},
        kScoresText, folder / "a.pdf", more);
    ASSERT_EQ(result.exit_code, 0) << c.label << ": " << result.err;
    const std::string text = WithoutSpaces(PdfPageText(pdftotext, folder / "a.pdf", 1));
    for (const std::string& expected :
         {c.group + "：今年（115 學年度）成績在去年（114 學年度）的位置",
          std::string(kReferenceLine)}) {
      EXPECT_NE(text.find(WithoutSpaces(expected)), std::string::npos)
          << c.label << ": " << expected;
    }
    if (!c.name.empty()) {
      EXPECT_NE(text.find(WithoutSpaces("考生：" + c.name)), std::string::npos) << c.label;
    }
    const PdfWords words = PdfPageWords(pdftotext, folder / "a.pdf", 1);
    ExpectWordsInside(words, 18, c.label);
    // The legend, in the right half of the page's last third, names the
    // group too.
    std::string legend;
    for (const PdfWord& word : words.words) {
      if (word.left >= words.width / 2 && word.top >= words.height * 2 / 3) {
        legend += word.text;
      }
    }
    EXPECT_NE(legend.find(WithoutSpaces("學群：" + c.group)), std::string::npos)
        << c.label << ": " << legend;
  }
  // A longer name is refused: it would not fit at a size that can be read.
  const ProcessResult too_long =
      RunPlot(kSampleGroup, kScoresText, folder / "b.pdf", {"--name", chinese_name + "王"});
  EXPECT_EQ(too_long.exit_code, 2);
  EXPECT_NE(too_long.err.find("姓名太長：最多 100 個字"), std::string::npos) << too_long.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "b.pdf"));
}

TEST(PlotExitStatus, TableOfCommandLines) {
  const std::filesystem::path folder = TestFolder("plot-status");
  struct Case {
    std::vector<std::string> group;
    std::string scores;
    std::string output;
    std::vector<std::string> more;
    int status;
    std::string message;
  };
  const std::string out = (folder / ("out" + kDefaultExtension)).string();
  const std::vector<Case> cases = {
      {kSampleGroup,
       "100.5,50,50,50,50",
       out,
       {},
       1,
       "國文成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數"},
      {{"--group", "無此群", "--last", "114", "--this", "115"},
       "50,50,50,50,50",
       out,
       {},
       1,
       "請輸入正確學群及年度"},
      {kSampleGroup, "50,50,50,50", out, {}, 2, ""},
      {kSampleGroup, "50,50,abc,50,50", out, {}, 2, ""},
      {kSampleGroup, "50,50,50,50,50", out, {"--format", "gif"}, 2, ""},
      {kSampleGroup,
       "50,50,50,50,50",
       (folder / "missing" / ("out" + kDefaultExtension)).string(),
       {},
       1,
       "無法寫入輸出檔"},
      {kSampleGroup,
       "50,50,50,50,50",
       (folder / "missing" / "out.pdf").string(),
       {},
       1,
       "無法寫入輸出檔"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunPlot(c.group, c.scores, c.output, c.more);
    EXPECT_EQ(result.exit_code, c.status) << c.scores << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a refused run writes no file";
  // -o is required.
  std::vector<std::string> args = {"plot"};
  args.insert(args.end(), kSampleGroup.begin(), kSampleGroup.end());
  args.push_back("--scores=50,50,50,50,50");
  EXPECT_EQ(RunCli(args).exit_code, 2);
}

}  // namespace
}  // namespace tesselin::testing
