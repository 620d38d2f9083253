// tesselin-cli table as PDF, through its binary: A4 pages, each with the
// title, the header and the line at the foot, and the numbers of the JSON
// form, read back with poppler's pdfinfo and pdftotext.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

// The exit status test copies the files of these two years by name, and the expected titles spell
// the years out, so a change here has to be made there too.
const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};

// The items of `more` go after the group options in their own order, so an output path that is
// last in `more` is also the last argument of the command.
std::vector<std::string> TableArgs(const std::vector<std::string>& more) {
  std::vector<std::string> args = {"table"};
  args.insert(args.end(), kSampleGroup.begin(), kSampleGroup.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// --pdf, or -o naming a .pdf file, gives the same pages.
TEST(TablePdf, EveryPageHasTitleHeaderAndFootAndTheRowsAreTheJsonNumbers) {
  const std::string pdfinfo = FindTool({"pdfinfo"});
  const std::string pdftotext = FindTool({"pdftotext"});
  // Poppler is needed only to read the pages back, so a machine without it skips the test instead
  // of failing it.
  if (pdfinfo.empty() || pdftotext.empty()) {
    GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
  }
  // The expected numbers come from the binary's own JSON form: the test holds the two forms equal
  // and has no scores of its own to keep up to date.
  const ProcessResult json_run = RunCli(TableArgs({"--json"}));
  ASSERT_EQ(json_run.exit_code, 0) << json_run.err;
  const nlohmann::json table = nlohmann::json::parse(json_run.out);

  const std::filesystem::path folder = TestFolder("table-pdf");
  // The first run has only the .pdf ending to ask for a PDF, the second only --pdf, as .printout
  // says nothing of the form. The path must stay last in each list, because more.back() takes it
  // as the file to read.
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"-o", (folder / "t.pdf").string()},
        std::vector<std::string>{"--pdf", "-o", (folder / "t.printout").string()}}) {
    const std::filesystem::path file = more.back();
    const ProcessResult result = RunCli(TableArgs(more));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    const PdfFacts facts = PdfInfo(pdfinfo, file);
    // The loop below reads pages 1 and 2 by number, so another page count ends the test here. The
    // count is compared as text.
    ASSERT_EQ(facts.pages, "2") << file;
    EXPECT_TRUE(facts.page_size.ends_with("(A4)")) << facts.page_size;

    // Declared outside the page loop, so the rows of page 2 follow those of page 1 and one index
    // runs over the whole table.
    std::vector<std::string> data_lines;
    for (int page = 1; page <= 2; ++page) {
      // Extracted text can have spaces wherever the layout leaves gaps, so they are taken out and
      // the expected texts below are written without them.
      const std::string text = WithoutSpaces(PdfPageText(pdftotext, file, page));
      EXPECT_NE(text.find("範例群分數對照表：今年115學年度→去年114學年度"), std::string::npos)
          << "page " << page;
      EXPECT_NE(text.find("國文"), std::string::npos) << "page " << page;
      EXPECT_NE(text.find("專二"), std::string::npos) << "page " << page;
      EXPECT_NE(text.find("下限上限級分"), std::string::npos) << "page " << page;
      EXPECT_NE(text.find("試算結果，僅供參考"), std::string::npos) << "page " << page;
      EXPECT_NE(text.find("第" + std::to_string(page) + "頁，共2頁"), std::string::npos);
      // This second reading keeps its spaces, which are what separates the numbers of a row when
      // the line is split below.
      for (const std::string& line : SplitLines(PdfPageText(pdftotext, file, page, true))) {
        const std::size_t first = line.find_first_not_of(' ');
        // A row of the table starts with its score; the title, the captions and the foot start
        // with Chinese characters and are passed over. A blank line gives npos, which must be
        // ruled out before line[first] is read.
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') {
          data_lines.push_back(line);
        }
      }
    }
    // Every score once, from 100 down to 0, with its sixteen numbers.
    ASSERT_EQ(data_lines.size(), 101u);
    for (std::size_t i = 0; i < 101; ++i) {
      const nlohmann::json& row = table["rows"][i];
      // The score comes first, then the lower bound, the upper bound and the grade point of each
      // of the five subjects: 1 + 5 × 3 = 16 fields.
      std::vector<std::string> expected = {std::to_string(row["score"].get<int>())};
      for (std::size_t k = 0; k < 5; ++k) {
        expected.push_back(std::to_string(row["lower"][k].get<int>()));
        expected.push_back(std::to_string(row["upper"][k].get<int>()));
        const nlohmann::json& point = row["gradePoint"][k];
        // A grade point that is null in the JSON is printed as "-". With a blank instead,
        // splitting at spaces would lose the field and shift the ones after it.
        expected.push_back(point.is_null() ? "-" : std::to_string(point.get<int>()));
      }
      std::istringstream fields(data_lines[i]);
      std::vector<std::string> got;
      for (std::string field; fields >> field;) {
        got.push_back(field);
      }
      // Comparing the whole lists also fails on a field too many or too few, not only on a wrong
      // number.
      EXPECT_EQ(got, expected) << data_lines[i];
    }
  }
}

TEST(TablePdfExitStatus, TableOfCommandLines) {
  const std::filesystem::path folder = TestFolder("table-pdf-status");
  struct Case {
    std::vector<std::string> more;
    int status;
    // An empty message is found at the start of any text, so a case without one checks the exit
    // status alone.
    std::string message;
  };
  // Status 2 is for a command line that is refused, such as two forms at once, and 1 for a run
  // that cannot write its file.
  const std::vector<Case> cases = {
      // A PDF needs a file to go to.
      {{"--pdf"}, 2, ""},
      {{"--pdf", "--csv", "-o", (folder / "a.pdf").string()}, 2, ""},
      {{"--pdf", "--json", "-o", (folder / "a.pdf").string()}, 2, ""},
      {{"--pdf", "-o", (folder / "missing" / "a.pdf").string()}, 1, "無法寫入輸出檔"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = RunCli(TableArgs(c.more));
    EXPECT_EQ(result.exit_code, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a refused run writes no file";

  // Never over a data file of the run.
  for (const std::string year : {"114", "115"}) {
    // Both years are copied in only after the check that the folder is empty, which their files
    // would break.
    const std::filesystem::path name = PathFromUtf8(year + "學年度原始成績(範例群).txt");
    std::filesystem::copy_file(std::filesystem::path(SampleDir()) / name, folder / name);
  }
  const std::filesystem::path data_file = folder / PathFromUtf8("115學年度原始成績(範例群).txt");
  const std::string before = ReadBytes(data_file);
  // The output path is the very file that --data-dir supplies for this year. --pdf asks for a PDF
  // whatever the ending, so the .txt name does not keep the run from being a PDF run.
  const ProcessResult over =
      RunCli(TableArgs({"--pdf", "--data-dir", PathToUtf8(folder), "-o", PathToUtf8(data_file)}));
  EXPECT_EQ(over.exit_code, 2) << over.err;
  EXPECT_EQ(ReadBytes(data_file), before);
}

// A group as long as a file name allows stays whole in the title of every
// page, the years included: the title breaks into lines and shrinks, no word
// comes near an edge, and the 101 rows still fit two pages.
TEST(TablePdfLongTexts, TitleOfAnyGroupStaysOnThePage) {
  const std::string pdfinfo = FindTool({"pdfinfo"});
  const std::string pdftotext = FindTool({"pdftotext"});
  if (pdfinfo.empty() || pdftotext.empty()) {
    GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
  }
  // In a name like 115學年度原始成績(範例群).txt the text around the group takes 3 + 21 + 2 + 4 = 30 bytes.
  // With 222 letters W that makes 252, within the usual limit of 255 bytes, and 70 characters of
  // three bytes each make 240.
  std::string chinese_group;
  for (int i = 0; i < 70; ++i) {
    chinese_group += "資";
  }
  // One group is a single long word of wide letters, one is Chinese without spaces, and one has
  // spaces where a line can break.
  const std::vector<std::string> groups = {
      std::string(222, 'W'),
      chinese_group,
      "Design and Visual Communication Design and Visual Communication Group",
  };
  const std::filesystem::path folder = TestFolder("table-pdf-long");
  for (const std::string& group : groups) {
    CopySamplesAs(group, folder);
    const std::filesystem::path file = folder / "t.pdf";
    const ProcessResult result =
        RunCli({"table", "--group", group, "--last", "114", "--this", "115", "--data-dir",
                folder.string(), "-o", file.string()});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(PdfInfo(pdfinfo, file).pages, "2") << group;
    for (int page = 1; page <= 2; ++page) {
      const std::string text = WithoutSpaces(PdfPageText(pdftotext, file, page));
      // The third group has spaces of its own, so the expected title must go through WithoutSpaces
      // as the page text does.
      EXPECT_NE(text.find(WithoutSpaces(group + "分數對照表：今年115學年度→去年114學年度")),
                std::string::npos)
          << group << ", page " << page;
      // Finding the title in the text does not tell where it stands on the page, so the places of
      // the words are checked separately.
      ExpectWordsInside(PdfPageWords(pdftotext, file, page), 18,
                        group + ", page " + std::to_string(page));
    }
  }
}

// "-o -" is standard output.
TEST(TablePdf, DashIsStandardOutput) {
  // The name "-" has no ending that could ask for a PDF, so --pdf has to. A PDF file begins with
  // the signature looked for here.
  const ProcessResult result = RunCli(TableArgs({"--pdf", "-o", "-"}));
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("%PDF-")) << result.out.substr(0, 16);
}

}  // namespace
}  // namespace tesselin::testing
