// Every command that writes a file takes its format from -o's extension when
// no option names one; a known extension of a format the command does not
// write, or one that contradicts the option, is refused with exit status 2
// before anything is written. Through the binary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

// Goes in front of the case's own options for each command, so every row of the table below works
// on the same two sample years.
const std::vector<std::string> kSampleGroup = {"--group", "範例群", "--last",
                                               "114",     "--this", "115"};

// What a file's first bytes say it is.
std::string KindOf(const std::string& bytes) {
  if (bytes.starts_with("%PDF")) {
    return "pdf";
  }
  if (bytes.starts_with("PK")) {
    return "xlsx";
  }
  if (bytes.starts_with("\x89PNG")) {
    return "png";
  }
  if (bytes.starts_with("<?xml") || bytes.starts_with("<svg")) {
    return "svg";
  }
  if (bytes.starts_with("{")) {
    return "json";
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return "csv";  // the CSV forms start with a byte-order mark
  }
  return "text";
}

// One command line and what must come of it. "kept" in `kind` is not an answer of KindOf; it sends
// the test down the branch for refusals. `draws` marks rows that need a build with drawing, and
// rows that leave it out get false.
struct Written {
  std::string name;
  std::string command;
  std::vector<std::string> options;
  std::string output;  // the file -o names, in the scratch folder
  int exit_code;
  std::string kind;  // what the file holds afterwards ("kept": as it was)
  bool draws = false;
};

void PrintTo(const Written& c, std::ostream* os) {
  *os << c.name;
}

class OutputFormats : public ::testing::TestWithParam<Written> {};

// The output file exists before the command runs, so one setup serves both outcomes: an accepted
// command has to replace it, a refused one must leave its bytes alone.
TEST_P(OutputFormats, TheExtensionDecidesUnlessAnOptionDoes) {
  const Written& c = GetParam();
#ifndef TESSELIN_CLI_DRAWS
  if (c.draws) {
    GTEST_SKIP() << "this build draws nothing";
  }
#endif
  const std::filesystem::path folder = TestFolder("output-formats");
  WriteBytes(folder / "class.csv", "姓名,國文,英文,數學,專一,專二\n01,72,65,58,81,77\n");
  const std::string kept = "the teacher's own file\n";
  WriteBytes(folder / c.output, kept);
  std::vector<std::string> args = {c.command};
  args.insert(args.end(), kSampleGroup.begin(), kSampleGroup.end());
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.insert(args.end(), {"-o", (folder / c.output).string()});
  // What a command needs besides the group: batch takes the class file as its argument, plot takes
  // one examinee's five scores, and table needs nothing more.
  if (c.command == "batch") {
    args.push_back((folder / "class.csv").string());
  } else if (c.command == "plot") {
    args.insert(args.end(), {"--scores", "72,65,58,81,77"});
  }
  const ProcessResult result = RunCli(args);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
  const std::string bytes = ReadBytes(folder / c.output);
  if (c.kind == "kept") {
    EXPECT_EQ(bytes, kept);
    // The message, on standard error (or as --json's error object).
    EXPECT_TRUE(result.out.empty() || result.out.starts_with("{\"ok\":false")) << result.out;
    // Both streams are searched, because with --json the message comes on standard output. It has
    // to name the file given to -o.
    EXPECT_NE((result.err + result.out).find(c.output), std::string::npos) << result.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              2)
        << "nothing else is left in the folder";
  } else {
    EXPECT_EQ(KindOf(bytes), c.kind) << bytes.substr(0, 40);
  }
}

// An extension that names no known format leaves the command its default: t.txt, t and t.dat give
// text from table, while b.txt and b give CSV from batch. For the same reason --format png may
// write p.txt but not p.svg, whose extension names another format. T.JSON shows that case does not
// matter. The last field is true for rows that draw, among them table's PDF.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutputFormats,
    ::testing::Values(
        Written{"table_csv", "table", {}, "t.csv", 0, "csv"},
        Written{"table_json", "table", {}, "t.json", 0, "json"},
        Written{"table_upper_case_json", "table", {}, "T.JSON", 0, "json"},
        Written{"table_pdf", "table", {}, "t.pdf", 0, "pdf", true},
        Written{"table_txt", "table", {}, "t.txt", 0, "text"},
        Written{"table_no_extension", "table", {}, "t", 0, "text"},
        Written{"table_unknown_extension", "table", {}, "t.dat", 0, "text"},
        Written{"table_option_over_txt", "table", {"--csv"}, "t.txt", 0, "csv"},
        Written{"table_option_agrees", "table", {"--json"}, "t.json", 0, "json"},
        Written{"table_xlsx_refused", "table", {}, "t.xlsx", 2, "kept"},
        Written{"table_png_refused", "table", {}, "t.png", 2, "kept"},
        Written{"table_csv_option_json_name", "table", {"--csv"}, "t.json", 2, "kept"},
        Written{"table_json_option_csv_name", "table", {"--json"}, "t.csv", 2, "kept"},
        Written{"table_pdf_option_csv_name", "table", {"--pdf"}, "t.csv", 2, "kept"},
        Written{"batch_csv", "batch", {}, "b.csv", 0, "csv"},
        Written{"batch_xlsx", "batch", {}, "b.xlsx", 0, "xlsx"},
        Written{"batch_txt", "batch", {}, "b.txt", 0, "csv"},
        Written{"batch_no_extension", "batch", {}, "b", 0, "csv"},
        Written{"batch_json_refused", "batch", {}, "b.json", 2, "kept"},
        Written{"batch_pdf_refused", "batch", {}, "b.pdf", 2, "kept"},
        Written{"plot_png", "plot", {}, "p.png", 0, "png", true},
        Written{"plot_pdf", "plot", {}, "p.pdf", 0, "pdf", true},
        Written{"plot_svg", "plot", {}, "p.svg", 0, "svg", true},
        Written{"plot_option_over_txt", "plot", {"--format", "png"}, "p.txt", 0, "png", true},
        Written{"plot_csv_refused", "plot", {}, "p.csv", 2, "kept", true},
        Written{"plot_xlsx_refused", "plot", {}, "p.xlsx", 2, "kept", true},
        Written{"plot_option_contradicts", "plot", {"--format", "png"}, "p.svg", 2, "kept", true},
        Written{
            "plot_option_contradicts_pdf", "plot", {"--format", "pdf"}, "p.png", 2, "kept", true}),
    [](const ::testing::TestParamInfo<Written>& row) { return row.param.name; });

}  // namespace
}  // namespace tesselin::testing
