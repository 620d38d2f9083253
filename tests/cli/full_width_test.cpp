// Numbers typed with full-width digits, full-width "．" "＋" "－" and blanks
// of any kind around them read as the characters they show, in the CLI's
// arguments and in class lists, through the binary.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/outputs_support.h"

namespace tesselin::testing {
namespace {

// Checks how numbers are read by running the binary twice, once with the typed text and once with
// its ASCII form, and comparing the two outputs, so the ASCII run supplies the expected results
// and no converted numbers are written here. Group and With build the argument lists for both
// runs. Texts that show no number have no ASCII twin and are checked by exit code alone. No run
// names a data folder, so the default one must hold 範例群 for years 114 and 115.
std::vector<std::string> Group(const std::string& last, const std::string& this_year) {
  return {"--group", "範例群", "--last", last, "--this", this_year};
}

struct Typed {
  std::string name;
  // Both lists hold only what follows "convert --json", which the test puts in front.
  std::vector<std::string> typed;  // the arguments as a person typed them
  std::vector<std::string> plain;  // the same in ASCII
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Typed;
// failures then show the row's name.
void PrintTo(const Typed& c, std::ostream* os) {
  *os << c.name;
}

class ConvertTyped : public ::testing::TestWithParam<Typed> {};

// convert --json gives exactly what it gives for the ASCII text.
TEST_P(ConvertTyped, ReadsAsTheCharactersShown) {
  const auto run = [](const std::vector<std::string>& rest) {
    std::vector<std::string> args = {"convert", "--json"};
    args.insert(args.end(), rest.begin(), rest.end());
    return RunCli(args);
  };
  const ProcessResult typed = run(GetParam().typed);
  const ProcessResult plain = run(GetParam().plain);
  // The ASCII run must succeed first: if both runs failed alike, their equal outputs would prove
  // nothing.
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(typed.exit_code, 0) << typed.err;
  EXPECT_EQ(typed.out, plain.out);
}

// The list is taken by value, so kYears can be extended again and again without changing.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<std::string> kYears = Group("114", "115");

// The commas between scores stay ASCII in each row; only digits, signs, points and blanks vary.
// The last argument turns a row's name into its test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ConvertTyped,
    ::testing::Values(
        Typed{"full_width_score", With(kYears, {"--scores", "８０,65,58,81,77"}),
              With(kYears, {"--scores", "80,65,58,81,77"})},
        Typed{"half_and_full_digits", With(kYears, {"--scores", "8０,６５,5８,８１,７７"}),
              With(kYears, {"--scores", "80,65,58,81,77"})},
        Typed{"point_and_signs", With(kYears, {"--scores", "８０．５,＋65,－０．２５,81.25,７７"}),
              With(kYears, {"--scores", "80.5,+65,-0.25,81.25,77"})},
        Typed{"unicode_blanks",
              With(kYears, {"--scores", "\u3000８０\u3000,\u00A065,58\u2003,\u202F81\t,77\u205F"}),
              With(kYears, {"--scores", "80,65,58,81,77"})},
        Typed{"full_width_years",
              With(Group("１１４", "\u3000１１５\u3000"), {"--scores", "80,65,58,81,77"}),
              With(kYears, {"--scores", "80,65,58,81,77"})},
        Typed{"full_width_top_scores",
              With(kYears, {"--scores", "80,65,58,81,77", "--top-last", "９８,１００,100,96,99",
                            "--top-this", "97,100,１００．０,95,９８"}),
              With(kYears, {"--scores", "80,65,58,81,77", "--top-last", "98,100,100,96,99",
                            "--top-this", "97,100,100.0,95,98"})}),
    [](const ::testing::TestParamInfo<Typed>& row) { return row.param.name; });

// What is still no number stays refused, as an ASCII text like it is.
TEST(ConvertTypedRefused, TextsThatShowNoNumberAreRefused) {
  // Only the first score is bad and the other four are valid, so the refusal must come from it.
  // Blanks are accepted around a number but not between its digits.
  for (const std::string score : {"８ ０", "８\u3000０", "abc", "８０分", "－", "．", "\u3000"}) {
    const ProcessResult result =
        RunCli(With(With({"convert"}, kYears), {"--scores", score + ",65,58,81,77"}));
    EXPECT_EQ(result.exit_code, 2) << score << ": " << result.out;
  }
  // Just a nonzero exit is asked for here, since convert reports an unusable year as a failed
  // import (1), not as a usage error (2).
  const ProcessResult year =
      RunCli(With(With({"convert"}, Group("１ １４", "115")), {"--scores", "80,65,58,81,77"}));
  EXPECT_NE(year.exit_code, 0) << year.out;
}

// A class list's scores typed in full width convert as their ASCII form: the
// cells are kept as they were, the results are the same.
TEST(BatchTyped, FullWidthScoresConvertAsTheirAsciiForm) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"８０,６５,５８,８１,７７", "80,65,58,81,77"},
      {"8０,65,5８．５,81,77", "80,65,58.5,81,77"},
      {"\u3000７２\u3000,\u00A065,58,81,－０．２５", "72,65,58,81,-0.25"},
  };
  const std::filesystem::path folder = TestFolder("batch-typed");
  std::string typed = "姓名,國文,英文,數學,專一,專二\n";
  // Copied while it holds just the header, so the two files differ only in their score cells.
  std::string plain = typed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    typed += "C" + std::to_string(i) + "," + rows[i].first + "\n";
    plain += "C" + std::to_string(i) + "," + rows[i].second + "\n";
  }
  WriteBytes(folder / "typed.csv", typed);
  WriteBytes(folder / "plain.csv", plain);
  const auto run = [&folder](const std::string& name) {
    std::vector<std::string> args = {"batch", "--no-bom"};
    const std::vector<std::string> years = Group("114", "115");
    args.insert(args.end(), years.begin(), years.end());
    args.push_back((folder / name).string());
    return RunCli(args);
  };
  const ProcessResult got = run("typed.csv");
  const ProcessResult expected = run("plain.csv");
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  EXPECT_EQ(got.exit_code, 0) << got.err;
  const std::vector<std::string> got_lines = SplitLines(got.out);
  const std::vector<std::string> expected_lines = SplitLines(expected.out);
  // One header line plus one line per row; this must hold before the lines are indexed below.
  ASSERT_EQ(got_lines.size(), rows.size() + 1) << got.out;
  ASSERT_EQ(expected_lines.size(), rows.size() + 1) << expected.out;
  EXPECT_EQ(got_lines[0], expected_lines[0]);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string own = "C" + std::to_string(i) + ",";
    // The expected line is the name, the cells as typed, then whatever the ASCII run wrote after
    // its own cells. For row 0 that skips "C0," (3 bytes) and "80,65,58,81,77" (14), so the
    // results are taken from byte 17.
    EXPECT_EQ(
        got_lines[i + 1],
        own + rows[i].first + expected_lines[i + 1].substr(own.size() + rows[i].second.size()))
        << rows[i].first;
  }
}

}  // namespace
}  // namespace tesselin::testing
