// The conventions every command of tesselin-cli follows, run through the
// binary: --version, errors as JSON, help in Traditional Chinese with working
// examples, and the generated bash completion and manual page.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

using nlohmann::json;

// The help, example and manual page tests loop over this list, so a new command is covered by them
// only once it is added here.
const std::vector<std::string> kCommands = {"check", "convert", "table", "batch",
                                            "plot",  "make",    "list"};

// Arguments that name the sample group and its two years. They hold no --scores, so a convert case
// has to add it, or leave it out on purpose.
std::vector<std::string> SampleArgs(const std::string& command) {
  return {command, "--group", "範例群", "--last", "114", "--this", "115"};
}

// `args` is taken by value, so the caller's list stays as it was and calls can be nested in a
// table.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(Version, NamesTheToolTheLibrariesAndTheirLicences) {
  // --version must win over a command that follows it, instead of complaining about that command's
  // missing options.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--version"}, {"--version", "convert"}}) {
    const auto result = RunCli(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("tesselin-cli 1.0.0\n")) << result.out;
    // Each piece is looked for on its own, so the order and the minor versions of the libraries
    // may change without breaking the test.
    std::vector<std::string> libraries = {
        "CLI11 2.",         "：BSD-3-Clause\n", "nlohmann-json 3.",
        "：MIT\n",          "libcsv 3.",        "：LGPL-2.1-or-later\n",
        "libxlsxwriter 1.", "：BSD-2-Clause\n", "THIRD-PARTY-NOTICES.txt"};
#ifdef TESSELIN_CLI_DRAWS
    // Qt is expected only in a build that defines TESSELIN_CLI_DRAWS.
    libraries.insert(libraries.end(), {"Qt 6.", "：LGPL-3.0-only\n"});
#endif
    for (const std::string& library : libraries) {
      EXPECT_NE(result.out.find(library), std::string::npos) << library << "\n" << result.out;
    }
  }
}

// "-" is standard input: check reads it exactly as it reads a file, and
// names it 標準輸入 (plain) or "-" (JSON).
TEST(StandardInput, CheckReadsItAsAFile) {
  const std::string sample = std::string(TESSELIN_SAMPLES) + "/115學年度原始成績(範例群).txt";
  // One good sample and three files that fail in different ways: no fields, too few fields and a
  // field that is no number. Reports and errors must both be the same for standard input.
  for (const std::string& file :
       {sample, FixtureFile("empty.txt"), FixtureFile("short_504_fields.txt"),
        FixtureFile("not_a_number_at_field_137_line_28.txt")}) {
    // Without this check a missing fixture would show up as a confusing difference between the two
    // runs; the other files are still tested.
    if (!std::filesystem::exists(PathFromUtf8(file))) {
      ADD_FAILURE() << "missing fixture " << file;
      continue;
    }
    const std::string content = ReadBytes(PathFromUtf8(file));
    for (const bool as_json : {false, true}) {
      std::vector<std::string> by_name = {"check", file};
      std::vector<std::string> by_input = {"check", "-"};
      if (as_json) {
        by_name.push_back("--json");
        by_input.push_back("--json");
      }
      const auto expected = RunCli(by_name);
      const auto result = testing::RunProcess(TESSELIN_CLI_BINARY, by_input, content);
      std::string out = expected.out;
      // In JSON the path appears quoted and escaped, so dump gives the exact text to look for. In
      // plain output it appears as it is.
      const std::string shown = as_json ? nlohmann::json(file).dump() : file;
      // Only the name may differ, so it is swapped in the output of the run by name and everything
      // else is compared byte for byte. If the name is not found, replace throws and the test
      // fails.
      out.replace(out.find(shown), shown.size(), as_json ? "\"-\"" : "標準輸入");
      EXPECT_EQ(result.out, out) << file;
      EXPECT_EQ(result.err, expected.err) << file;
      EXPECT_EQ(result.exit_code, expected.exit_code) << file;
    }
  }
}

// A command line that must fail, its exit status, and the message, which may be the whole "error"
// value or its first line.
struct JsonErrorCase {
  std::vector<std::string> args;
  int exit_code;
  std::string error;
};

// With --json anywhere on the command line, a failure is exactly one JSON
// object on standard output and nothing on standard error; the status is the
// one the plain failure has.
TEST(JsonErrors, EveryFailureIsOneObjectOnStandardOutput) {
  // Fixes the folder that is searched, since the message for a missing group names it and must be
  // predictable.
  const std::string data = "--data-dir=" + FixturesDir();
  // --json stands before, between and after the faulty arguments, because a parse error can occur
  // before the option itself is reached. Status 2 is for a wrong command line, and 1 for a correct
  // one whose data cannot be found.
  const std::vector<JsonErrorCase> cases = {
      {{"check", "--json"}, 2, "缺少必填的參數 FILE"},
      {{"--json"}, 2, "需要一個命令：check、convert、table、batch、plot、make 或 list"},
      {{"convert", "--json", "--group", "g"}, 2, "缺少必填的選項 --last"},
      {With(SampleArgs("table"), {"--csv", "--json"}), 2, "--csv 與 --json 不可同時使用"},
      {With(SampleArgs("convert"), {"--json", "--scores", "1,2,3,4,5", "--no-such-option"}), 2,
       "無法辨識的參數：--no-such-option"},
      {With(SampleArgs("convert"), {"--scores", "1,2", "--json"}), 2,
       "--scores：需要五科的成績：依國文、英文、數學、專一、專二的順序，以逗號分隔的五個數字（例如 "
       "87,92,100,5,70），而不是「1,2」"},
      {With(SampleArgs("convert"), {"--scores", "1,2,3,4,5", "--json", "--group", "x"}), 2,
       "--group 只能給一次"},
      {{"convert", "--json", "--group", "不存在群", "--last", "1", "--this", "2", "--scores",
        "1,2,3,4,5", data},
       1,
       "請輸入正確學群及年度：找不到 1學年度原始成績(不存在群).txt（資料夾 " + FixturesDir() +
           "）"},
      {{"table", "--json", "--group", "不存在群", "--last", "1", "--this", "2", data},
       1,
       "請輸入正確學群及年度：找不到 1學年度原始成績(不存在群).txt（資料夾 " + FixturesDir() +
           "）"},
  };
  for (const JsonErrorCase& c : cases) {
    const auto result = RunCli(c.args);
    const std::string where = ::testing::PrintToString(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << where;
    EXPECT_EQ(result.err, "") << where;
    // One line, one object of exactly these two members; a failed import's
    // message may go on, after a line end, with a hint of what the folders
    // hold.
    ASSERT_TRUE(result.out.ends_with("\n")) << where;
    // The first line end must also be the last character, so there is exactly one line. A line end
    // inside the message is escaped in JSON and does not count.
    ASSERT_EQ(result.out.find('\n'), result.out.size() - 1) << where << result.out;
    const nlohmann::ordered_json got = nlohmann::ordered_json::parse(result.out);
    // Keys takes a plain json, and the conversion from ordered_json sorts the members, so "error"
    // comes first whatever order was printed.
    EXPECT_EQ(Keys(got), (std::vector<std::string>{"error", "ok"})) << where;
    // The default is the wrong answer on purpose: an object without "ok" fails here instead of
    // passing as false.
    EXPECT_EQ(got.value("ok", true), false) << where;
    const std::string error = got.value("error", "");
    EXPECT_TRUE(error == c.error || error.starts_with(c.error + "\n")) << where << "\n" << error;
  }
}

TEST(JsonErrors, WithoutJsonTheSameFailuresGoToStandardError) {
  // --json=maybe is not a valid use of the flag, so it must not switch the errors to JSON either.
  const std::vector<std::vector<std::string>> cases = {
      {"check"},
      {"convert", "--group", "g"},
      With(SampleArgs("convert"), {"--scores", "1,2"}),
      {"table", "--json=maybe", "--group", "g", "--last", "1", "--this", "2"}};
  for (const auto& args : cases) {
    const auto result = RunCli(args);
    EXPECT_EQ(result.exit_code, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(result.err, "") << ::testing::PrintToString(args);
  }
}

// The words of `text` written in Latin letters that are neither options,
// command names nor the tool's own names: what would be CLI11's English.
std::set<std::string> ForeignWords(const std::string& text) {
  // Compared with case, so a word that appears in two spellings, such as csv and CSV, needs both
  // here.
  static const std::set<std::string> kOwn = {
      "tesselin", "cli",  "check", "convert", "table", "batch", "plot", "FILE",
      "IN",       "JSON", "CSV",   "UTF",     "BOM",   "Excel", "SVG",  "Tesselin",
      "txt",      "csv",  "svg",   "bash",    "Big",   "Tab",   "make", "list",
      "TABLE",    "PDF",  "PNG",   "pdf",     "png",   "CRLF",  "xlsx"};
  std::set<std::string> foreign;
  // Tests for ASCII letters only. The bytes of a Chinese character in UTF-8 all lie outside these
  // ranges, so they end a word and are never part of one.
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (std::size_t i = 0; i < text.size();) {
    if (!letter(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && letter(text[end])) {
      ++end;
    }
    // A word directly after a hyphen is taken as part of an option. In "--data-dir" this skips
    // both data and dir, and in "tesselin-cli" it skips cli.
    const bool in_option = i > 0 && text[i - 1] == '-';
    const std::string word = text.substr(i, end - i);
    // Single letters are ignored, so that placeholders and short names need no entry in the list.
    if (word.size() >= 2 && !in_option && kOwn.count(word) == 0) {
      foreign.insert(word);
    }
    i = end;
  }
  return foreign;
}

TEST(ChineseHelp, EveryHelpIsChineseWithExamples) {
  std::vector<std::vector<std::string>> cases = {{"--help"}, {"-h"}};
  for (const std::string& command : kCommands) {
    cases.push_back({command, "--help"});
  }
  for (const auto& args : cases) {
    const auto result = RunCli(args);
    const std::string where = ::testing::PrintToString(args);
    EXPECT_EQ(result.exit_code, 0) << where;
    EXPECT_EQ(result.err, "") << where;
    EXPECT_TRUE(result.out.find("用法：tesselin-cli") != std::string::npos) << result.out;
    // The heading must be followed directly by an example, in the two-blank indent that
    // ExampleLines relies on.
    EXPECT_TRUE(result.out.find("\n範例：\n  tesselin-cli ") != std::string::npos) << result.out;
    EXPECT_EQ(ForeignWords(result.out), std::set<std::string>()) << result.out;
  }
}

TEST(ChineseHelp, ParseErrorsAreChinese) {
  // The cases cover a missing command, file, option or option value, values that are unknown,
  // surplus or malformed, an option given twice and options that exclude each other, since each
  // can bring up a different message of the parser.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"no-such-command"},
      {"check"},
      {"check", "--no-such-option", FixtureFile("empty.txt")},
      {"convert", "--group"},
      With(SampleArgs("convert"), {"--scores", "1,2,3"}),
      With(SampleArgs("convert"), {"--scores", "1,2,3,4,5", "--last", "1"}),
      With(SampleArgs("table"), {"--csv", "--csv-too"}),
      With(SampleArgs("convert"), {"--scores", "1,2,3,4,5", "extra"}),
      {"batch", "--group", "g", "--last", "1", "--this", "2"},
      {"check", "--json=maybe", FixtureFile("empty.txt")},
  };
  for (const auto& args : cases) {
    const auto result = RunCli(args);
    const std::string where = ::testing::PrintToString(args);
    EXPECT_EQ(result.exit_code, 2) << where;
    EXPECT_EQ(result.out, "") << where;
    EXPECT_NE(result.err, "") << where;
    // Words the user typed may come back in the message; nothing else Latin.
    std::set<std::string> foreign = ForeignWords(result.err);
    for (const std::string& arg : args) {
      for (const std::string& typed : ForeignWords(arg)) {
        // Erases what the user typed, filtered by the same rules: "--json=maybe" yields only
        // maybe, as json follows a hyphen. Whatever remains came from the program.
        foreign.erase(typed);
      }
    }
    EXPECT_EQ(foreign, std::set<std::string>()) << where << "\n" << result.err;
  }
}

// The examples are run from a folder through chdir, and the completion and
// the manual page are made only for systems with bash and man.
#ifndef _WIN32

// The example lines under "範例：" in a help text.
std::vector<std::string> ExampleLines(const std::string& help) {
  std::vector<std::string> lines;
  // If the heading is missing, find gives npos and substr throws, so a help text without examples
  // cannot pass unnoticed.
  std::istringstream in(help.substr(help.find("\n範例：\n")));
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("  tesselin-cli ")) {
      // Cuts off the indent, so the line starts with the program's name.
      lines.push_back(line.substr(2));
    }
  }
  return lines;
}

// A command line split at blanks, with double quotes grouping words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  // Tells whether a word has begun, which an empty `word` cannot show. Two blanks in a row add no
  // word, while a pair of quotes with nothing between them adds an empty one.
  bool any = false;
  for (const char c : line) {
    if (c == '"') {
      // Quotes only switch grouping on and off and are not kept, so "a b"c is the single word a
      // bc. Backslashes have no special meaning.
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) {
        words.push_back(word);
      }
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (any) {
    words.push_back(word);
  }
  return words;
}

// Every example works as shown, from a folder that holds the samples and a
// class list, as a user's folder would.
TEST(ChineseHelp, EveryExampleRuns) {
  const std::filesystem::path folder = TestFolder("examples");
  for (const char* year : {"114", "115"}) {
    const std::string name = std::string(year) + "學年度原始成績(範例群).txt";
    std::filesystem::copy_file(std::filesystem::path(TESSELIN_SAMPLES) / name, folder / name);
  }
  // The list needs a heading row and at least one pupil, with the five subjects in the usual
  // order, so that the batch examples have something to read.
  WriteBytes(folder / "全班.csv", "姓名,國文,英文,數學,專一,專二\n王小明,72,65,58,81,77\n");
  std::filesystem::copy_file(FixtureFile("tables/five_subjects.csv"), folder / "成績人數表.csv");
  // The command inherits this folder, so the bare file names in the examples lead to the files
  // placed here and the results are written here too.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // The empty name stands for the help of the program itself, which has examples of its own.
  std::vector<std::string> helps = {""};
  helps.insert(helps.end(), kCommands.begin(), kCommands.end());
  for (const std::string& command : helps) {
    const auto help = RunCli(command.empty() ? std::vector<std::string>{"--help"}
                                             : std::vector<std::string>{command, "--help"});
    const std::vector<std::string> examples = ExampleLines(help.out);
    EXPECT_FALSE(examples.empty()) << command;
    for (const std::string& example : examples) {
      std::vector<std::string> words = Words(example);
      ASSERT_EQ(words.front(), "tesselin-cli");
      // RunCli supplies the binary, so only the arguments are passed on.
      words.erase(words.begin());
      const auto result = RunCli(words);
      EXPECT_EQ(result.exit_code, 0) << example << "\n" << result.err;
      // Some examples write to a file and may print nothing, so the contents of the two result
      // files are counted as output too.
      EXPECT_NE(result.out + ReadBytes(folder / "結果.csv") + ReadBytes(folder / "我的成績.svg"),
                "")
          << example;
    }
  }
  // After all help texts are done, both files must be there, so examples that write a table and a
  // drawing have really run.
  EXPECT_TRUE(std::filesystem::exists(folder / "結果.csv"));
  EXPECT_TRUE(std::filesystem::exists(folder / "我的成績.svg"));
}

struct CompletionCase {
  std::vector<std::string> words;  // the last one is the word being completed
  std::string replies;             // COMPREPLY joined by blanks, sorted
};

// The completion script the build installs, run by bash on the words given.
std::string Complete(const std::vector<std::string>& words) {
  // bash -c takes the first argument after the script as $0, here the completion file, and the
  // words as $1 onwards. Passing them as parameters spares any quoting. For "tesselin-cli" and "c"
  // the script sets COMP_WORDS=( "${1}" "${2}" ) and COMP_CWORD=1. The braces are needed from the
  // tenth word on.
  std::string script = "source \"$0\"; COMP_WORDS=(";
  for (std::size_t i = 1; i < words.size() + 1; ++i) {
    script += " \"${" + std::to_string(i) + "}\"";
  }
  // COMP_CWORD counts from 0 and points at the last word, so `words` must not be empty. The
  // replies are sorted and joined into one line, which makes the result independent of the order
  // in which they are offered.
  script += " ); COMP_CWORD=" + std::to_string(words.size() - 1) +
            "; _tesselin_cli; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | paste -sd ' '";
  std::vector<std::string> args = {"-c", script, TESSELIN_COMPLETION};
  args.insert(args.end(), words.begin(), words.end());
  const auto result = testing::RunProcess("/bin/bash", args);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string out = result.out;
  // With no replies printf still prints one line end, so an empty COMPREPLY ends up as the empty
  // text the cases expect.
  while (!out.empty() && out.back() == '\n') {
    out.pop_back();
  }
  return out;
}

TEST(Completion, CompletesCommandsOptionsFoldersAndFiles) {
  const std::filesystem::path folder = TestFolder("completion");
  std::filesystem::create_directories(folder / "data1");
  std::filesystem::create_directories(folder / "data2");
  // The file begins with the same letter as the two folders, so completing "d" shows whether an
  // option offers folders only or files as well.
  WriteBytes(folder / "dlist.csv", "x");
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // --data-dir takes a folder, so dlist.csv must be left out, while -o and the file arguments of
  // batch and check offer it. An option with free text such as --group offers nothing, nor does
  // convert, which gets no file name here.
  const std::vector<CompletionCase> cases = {
      {{"tesselin-cli", ""}, "batch check convert list make plot table"},
      {{"tesselin-cli", "c"}, "check convert"},
      {{"tesselin-cli", "--v"}, "--version"},
      {{"tesselin-cli", "convert", "--sc"}, "--scores"},
      {{"tesselin-cli", "convert", "--top-"}, "--top-last --top-this"},
      {{"tesselin-cli", "table", "--"},
       "--csv --data-dir --group --help --json --last --output --pdf --this"},
      {{"tesselin-cli", "table", "--data-dir", "d"}, "data1 data2"},
      {{"tesselin-cli", "batch", "-o", "d"}, "data1 data2 dlist.csv"},
      {{"tesselin-cli", "batch", "--group", "g", "d"}, "data1 data2 dlist.csv"},
      {{"tesselin-cli", "check", "d"}, "data1 data2 dlist.csv"},
      {{"tesselin-cli", "convert", "--group", ""}, ""},
      {{"tesselin-cli", "convert", "d"}, ""},
  };
  for (const CompletionCase& c : cases) {
    EXPECT_EQ(Complete(c.words), c.replies) << ::testing::PrintToString(c.words);
  }
}

// The options a help text lists ("--group", "-o").
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  std::istringstream in(help);
  std::string line;
  while (std::getline(in, line)) {
    // Only lines with exactly two blanks before the hyphen count, so an option mentioned within a
    // description is not taken for an entry of the list.
    if (line.starts_with("  -")) {
      // "  -o,--output 文字 ...", "  --csv（不可與 ...": the names up to the
      // first character that cannot be in one.
      const std::size_t end = line.find_first_not_of("-,abcdefghijklmnopqrstuvwxyz", 2);
      // `end` is counted from the start of the line, so the two blanks are taken off to get a
      // length. In "  -o,--output 文字" it is 13, and the 11 characters "-o,--output" are split at
      // the comma. Without an end the rest of the line is taken.
      std::istringstream names(line.substr(2, end == std::string::npos ? end : end - 2));
      std::string name;
      while (std::getline(names, name, ',')) {
        if (name.starts_with("-")) {
          options.insert(name);
        }
      }
    }
  }
  return options;
}

TEST(ManualPage, ListsEveryOptionOfEveryCommandAndFormatsCleanly) {
  const std::string page = ReadBytes(TESSELIN_MAN_PAGE);
  ASSERT_TRUE(page.starts_with(".TH TESSELIN\\-CLI 1 "));
  for (const std::string& command : kCommands) {
    const std::size_t section = page.find(".SS " + command + "\n");
    ASSERT_NE(section, std::string::npos) << command;
    const std::size_t next = page.find("\n.SS ", section + 1);
    // For the last command `next` is npos, and the length is then still larger than what is left,
    // so substr takes everything to the end of the page.
    const std::string part = page.substr(section, next - section);
    const auto help = RunCli({command, "--help"});
    // Without this the loop below would pass for a help text in which no option was recognised.
    ASSERT_FALSE(HelpOptions(help.out).empty()) << help.out;
    for (const std::string& option : HelpOptions(help.out)) {
      std::string escaped;
      for (const char c : option) {
        // In the page's source a hyphen that must stay a plain minus is written as a backslash and
        // a hyphen, so --top-last is searched for as \-\-top\-last.
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
      }
      // The font marks on both sides make the match exact: --top cannot be satisfied by
      // --top-last.
      EXPECT_NE(part.find("\\fB" + escaped + "\\fR"), std::string::npos)
          << command << " " << option;
    }
  }
  if (!std::filesystem::exists("/usr/bin/groff")) {
    // The options have been compared by now, so skipping leaves out only the formatting check.
    GTEST_SKIP() << "groff is not installed";
  }
  // Every warning, also a line that finds no place to break.
  const auto groff = testing::RunProcess("/usr/bin/groff",
                                         {"-man", "-Tutf8", "-k", "-ww", "-z", TESSELIN_MAN_PAGE});
  EXPECT_EQ(groff.exit_code, 0);
  // With -z groff formats the page but prints nothing of it, and its warnings go to standard
  // error, so an empty text means there were none.
  EXPECT_EQ(groff.err, "");
}

#endif  // _WIN32

}  // namespace
}  // namespace tesselin::cli
