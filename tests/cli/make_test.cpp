// tesselin-cli make, run through the binary.

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

namespace fs = std::filesystem;

const std::string kGroup = "成績表群";
// make puts this name together from the year and the group, so it has to change along with kGroup
// and the year "1" in MakeArgs. The hand-made fixture bears the same name, so one constant finds
// both the expected file and the built one.
const std::string kBuiltName = "1學年度原始成績(成績表群).txt";

// Gives a path as UTF-8 text, ready to be a command-line argument. Code that wants the contents
// passes it through PathFromUtf8 and ReadBytes.
std::string Table(const std::string& name) {
  return FixtureFile("tables/" + name);
}

// The hand-made file every shape must build, byte for byte.
std::string HandMade() {
  return ReadBytes(PathFromUtf8(FixtureFile(kBuiltName)));
}

// What make prints right after the path of the new file; the test puts the path in front, since
// the folder differs from shape to shape. The totals and top scores follow from the counts in the
// fixtures, so changed counts need new numbers here and a new hand-made file.
const std::string kReport =
    "：已寫入\n"
    "  國文：考生 313 人，最高分 95\n"
    "  英文：考生 312 人，最高分 100\n"
    "  數學：考生 329 人，最高分 97\n"
    "  專一：考生 329 人，最高分 99\n"
    "  專二：考生 315 人，最高分 100\n";

// The fixed options come first and `rest` goes after them unchanged, so it may hold further
// options, table paths or "-" in the order the test wants them read.
std::vector<std::string> MakeArgs(const fs::path& folder, const std::vector<std::string>& rest) {
  std::vector<std::string> args = {"make",       "--group",         kGroup, "--year", "1",
                                   "--data-dir", PathToUtf8(folder)};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// One way of laying out the same counts. `args` goes to MakeArgs as `rest`; `input` matters to the
// shapes whose args hold "-", and the others leave it empty. `name` also becomes part of the
// scratch folder's name and of the test's name.
struct Shape {
  std::string name;
  std::vector<std::string> args;  // options and tables, fixture names
  std::string input;              // fed on standard input
};

// GoogleTest finds this overload through the argument's namespace and uses it when it prints a
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const Shape& shape, std::ostream* os) {
  *os << shape.name;
}

// five_subjects.csv as another spreadsheet saves it: the columns in another
// order (專二, 數學, 分數, 國文, 專一, 英文), every cell quoted, scores written
// as "57分" and the 數學 counts as "9.0".
std::string ReorderedFiveSubjects() {
  std::istringstream in(ReadBytes(PathFromUtf8(Table("five_subjects.csv"))));
  std::string text;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    // getline stops at the LF and leaves the CR of a CR LF in the line. Left there, it would end
    // up inside the quotes of the last cell.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    std::vector<std::string> cells;
    std::istringstream split(line);
    std::string cell;
    // Splitting this way drops an empty cell at the end of a line, and the reordering below reads
    // cells[5]. It therefore needs a fixture with six cells in each line, the last one not empty.
    while (std::getline(split, cell, ',')) {
      cells.push_back(cell);
    }
    // The header cells are names, so the suffixes go on the data rows alone: index 0 is the score
    // and index 3 is 數學.
    if (!header) {
      cells[0] += "分";
      cells[3] += ".0";
    }
    header = false;
    // The list holds the old column indexes in their new order, and 2 (英文) comes last, so it is
    // the one that ends the line. The row 57,9,7,6,10,8 becomes "8","6.0","57分","9","10","7".
    for (const std::size_t column : {5, 3, 0, 1, 4, 2}) {
      text += "\"" + cells[column] + "\"" + (column == 2 ? "\n" : ",");
    }
  }
  return text;
}

// The rows of five_subjects.csv, tab-separated, each with a note that holds
// more commas than the row holds tabs.
std::string TabSeparatedFiveSubjects() {
  std::istringstream in(ReadBytes(PathFromUtf8(Table("five_subjects.csv"))));
  std::string text;
  std::string line;
  // The header is read and dropped because the shape that uses these rows puts its own
  // tab-separated header in front, with a 說明 column for the notes.
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // This has to happen before the note is added; afterwards it would turn the note's own commas
    // into tabs and split the note into several cells.
    std::replace(line.begin(), line.end(), ',', '\t');
    text += line + "\t虛構,僅供,測試,用,的,資料,表\n";
  }
  return text;
}

// `text` with every line end ("\r\n" or "\n") written as `end`, or, for an
// empty `end`, as LF, CR and CR LF in turn.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  const std::vector<std::string> turn = {"\n", "\r", "\r\n"};
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF is skipped and the LF after it then stands for the whole line end, so a
    // pair gives one new line end and not two. A CR with no LF behind it is copied like other
    // text.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    // `count` moves on only when a line end is written with an empty `end`: the first line ends in
    // LF, the second in CR, the third in CR LF, the fourth in LF again.
    out += text[i] != '\n' ? std::string(1, text[i]) : end.empty() ? turn[count++ % 3] : end;
  }
  return out;
}

// UTF-16 little-endian text (after its mark) without its line feeds: CR LF
// becomes a CR alone.
std::string WithoutUtf16LineFeeds(const std::string& text) {
  std::string out = text.substr(0, 2);
  // Walks whole two-byte units, starting after the byte-order mark. Both bytes are compared
  // because 0x0A can also be the low byte of another character: 上 (U+4E0A) is stored as 0A 4E and
  // must stay.
  for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
    if (text[i] != '\n' || text[i + 1] != '\0') {
      out += text.substr(i, 2);
    }
  }
  return out;
}

// five_subjects.csv with a notes column: some rows hold a note, some leave
// the cell empty, some leave it out, and some end in empty cells.
std::string FiveSubjectsWithNotes() {
  std::istringstream in(ReadBytes(PathFromUtf8(Table("five_subjects.csv"))));
  std::string text;
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::string ends[] = {",備註", ",虛構", ",", "", ",,,"};
    // Data rows take the endings in turn: row 1 gets ",", row 2 nothing, row 3 ",,,", row 4 ",虛構",
    // and row 5 starts over. Row 3 thus has nine cells under a header of seven, and make must
    // accept it because the extra ones are empty.
    text += line + (row == 0 ? ends[0] : ends[1 + row % 4]) + "\n";
    ++row;
  }
  return text;
}

// five_subjects.csv typed with full-width digits, as a Chinese input method
// gives them, some number cells with a no-break space after them.
std::string FullWidthFiveSubjects() {
  const std::string text = ReadBytes(PathFromUtf8(Table("five_subjects.csv")));
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      out += "\xEF\xBC";  // U+FF10 to U+FF19
      // The three UTF-8 bytes of a full-width digit differ only in the last, which runs from 0x90
      // for 0 to 0x99 for 9; '5' becomes EF BC 95.
      out += static_cast<char>(0x90 + (c - '0'));
    } else if (c == ',' && i % 3 == 0 && i > text.find('\n')) {
      out += "\xC2\xA0,";
    } else {
      out += c;
    }
  }
  return out;
}

// GoogleTest calls this while it registers the tests, so the fixtures are read before the first
// test runs, even when a filter leaves these tests out. Each entry has to describe the same
// counts, because all are compared with one hand-made file and one report.
std::vector<Shape> Shapes() {
  const auto t = Table;
  return {
      {"FiveSubjectColumns", {t("five_subjects.csv")}, ""},
      {"AscendingWithBomTitlePercentAndTotals", {t("five_subjects_ascending_bom.csv")}, ""},
      {"TabSeparatedUtf16EnglishHeaders", {t("five_subjects_utf16.txt")}, ""},
      {"CumulativeBig5", {t("cumulative_big5.csv")}, ""},
      {"CumulativeDeclared", {"--cumulative", t("cumulative_bare.csv")}, ""},
      {"PerScoreDeclared", {"--per-score", t("five_subjects.csv")}, ""},
      {"OneTablePerSubjectInOrder",
       {t("subject_1.csv"), t("subject_2.csv"), t("subject_3.csv"), t("subject_4.csv"),
        t("subject_5.csv")},
       ""},
      {"OneTablePerSubjectNamedAnyOrderShuffledRows",
       {t("named_vocational2.txt"), t("named_math.txt"), t("named_english.txt"),
        t("named_chinese.txt"), t("named_vocational1.txt")},
       ""},
      {"SubjectSpanningItsColumns", {t("spanning_header.csv")}, ""},
      {"NoHeaderScoreAndFiveCounts", {t("six_columns.txt")}, ""},
      {"ColumnsInAnotherOrderQuoted", {"-"}, ReorderedFiveSubjects()},
      {"CommaSeparatedWithATabInItsTitle",
       {"-"},
       "成績表群\t各科人數\n" + ReadBytes(PathFromUtf8(t("five_subjects.csv")))},
      {"TabSeparatedWithDigitGroups",
       {"-"},
       "分數\t國文人數\t英文人數\t數學人數\t專一人數\t專二人數\t說明\n" +
           TabSeparatedFiveSubjects()},
      {"StandardInput", {"-"}, ReadBytes(PathFromUtf8(t("five_subjects_utf16.txt")))},
      {"CrOnlyLineEnds",
       {"-"},
       WithLineEnds(ReadBytes(PathFromUtf8(t("five_subjects.csv"))), "\r")},
      {"MixedLineEnds", {"-"}, WithLineEnds(ReadBytes(PathFromUtf8(t("five_subjects.csv"))), "")},
      {"CrOnlyLineEndsUtf16",
       {"-"},
       WithoutUtf16LineFeeds(ReadBytes(PathFromUtf8(t("five_subjects_utf16.txt"))))},
      {"RowsLeaveOutTheirLastNote", {"-"}, FiveSubjectsWithNotes()},
      {"FullWidthDigits", {"-"}, FullWidthFiveSubjects()},
      {"StandardInputAmongFiles",
       {t("named_chinese.txt"), "-", t("named_math.txt"), t("named_vocational1.txt"),
        t("named_vocational2.txt")},
       ReadBytes(PathFromUtf8(t("named_english.txt")))},
  };
}

class MakeShape : public ::testing::TestWithParam<Shape> {};

TEST_P(MakeShape, BuildsTheHandMadeFile) {
  const Shape& shape = GetParam();
  const fs::path folder = TestFolder("make_" + shape.name);
  // The input is passed for every shape; where no argument is "-" it is simply empty.
  const auto result = testing::RunCli(MakeArgs(folder, shape.args), shape.input);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The whole output is compared, not a part of it, so an extra line or a warning on standard
  // output fails the test too.
  EXPECT_EQ(result.out, PathToUtf8(folder / PathFromUtf8(kBuiltName)) + kReport);
  EXPECT_EQ(ReadBytes(folder / PathFromUtf8(kBuiltName)), HandMade());
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The generator turns Shape::name into the test's name. GoogleTest wants such names unique and
// made of letters, digits and underscores, so a new shape needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Tables, MakeShape, ::testing::ValuesIn(Shapes()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(MakeCommand, TheBuiltFileImportsToTheTablesOfTheHandMadeOne) {
  // check reads a file exactly as the import does; the hand-made file and the
  // one built from cumulative counts give the same report.
  const fs::path folder = TestFolder("make_import");
  // An ASSERT, since everything after it reads the file this run builds.
  ASSERT_EQ(RunCli(MakeArgs(folder, {Table("cumulative_big5.csv")})).exit_code, 0);
  const auto built = RunCli({"check", "--json", PathToUtf8(folder / PathFromUtf8(kBuiltName))});
  const auto hand_made = RunCli({"check", "--json", FixtureFile(kBuiltName)});
  ASSERT_EQ(built.exit_code, 0);
  const std::vector<nlohmann::json> a = JsonLines(built.out);
  const std::vector<nlohmann::json> b = JsonLines(hand_made.out);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // The subjects are compared rather than the whole report. The empty list of warnings is asked of
  // the built file by itself.
  EXPECT_EQ(a[0]["subjects"], b[0]["subjects"]);
  EXPECT_EQ(a[0]["warnings"], nlohmann::json::array());
  // And the window's import of the group reads it: convert finds the file.
  fs::copy_file(folder / PathFromUtf8(kBuiltName),
                folder / PathFromUtf8("2學年度原始成績(成績表群).txt"));
  // convert needs two years, so the built file was copied to year 2 as well. With the same counts
  // in both years a score keeps its place, and the 60 given for 國文 must come back with a lower
  // bound of 60.
  const auto converted = RunCli({"convert", "--group", kGroup, "--last", "1", "--this", "2",
                                 "--scores", "60,55,48,70,66", "--data-dir", PathToUtf8(folder)});
  EXPECT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_NE(converted.out.find("成績換算結果 下限 國文：60\n"), std::string::npos) << converted.out;
}

// The counts of a distribution file written as five whole numbers a line,
// score 100 first: counts[line][subject].
std::vector<std::vector<long long>> CountsOf(const std::string& text) {
  // The row index is 100 minus the score: counts[0] is score 100, counts[43] is score 57. stoll
  // throws on an empty cell or on text that does not begin with a number, which fails the calling
  // test; a CR after the last number is ignored.
  std::vector<std::vector<long long>> counts;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<long long> row;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) {
      row.push_back(std::stoll(cell));
    }
    counts.push_back(row);
  }
  return counts;
}

TEST(MakeCommand, RebuildsTheSamplesFromTheirTablesByteForByte) {
  // The samples, about 13,000 examinees a subject, written out as a teacher
  // would have them: counts per score from score 0 up, and cumulative counts
  // tab-separated from score 100 down. Both build the sample itself.
  for (const std::string year : {"114", "115"}) {
    const std::string name = year + "學年度原始成績(範例群).txt";
    const std::string sample = ReadBytes(fs::path(TESSELIN_SAMPLES) / PathFromUtf8(name));
    const std::vector<std::vector<long long>> counts = CountsOf(sample);
    // Guards the indexing below, which reaches from counts[0] to counts[100]. The loops also count
    // on five cells in each row.
    ASSERT_EQ(counts.size(), 101u);
    std::string ascending = "分數,國文,英文,數學,專一,專二\n";
    for (int score = 0; score <= 100; ++score) {
      ascending += std::to_string(score);
      // Scores run upward here while the sample runs downward, hence the turned index: the row for
      // score 0 comes from counts[100].
      for (const long long count : counts[static_cast<std::size_t>(100 - score)]) {
        ascending += "," + std::to_string(count);
      }
      ascending += "\n";
    }
    std::string cumulative =
        "分數\t國文累計人數\t英文累計人數\t數學累計人數\t專一累計人數\t專二累計人數\n";
    // Running totals, one for each subject. Going from 100 down, above[k] is the number of
    // examinees with this score or a higher one: counts of 1, 0 and 4 at scores 100, 99 and 98
    // give the cells 1, 1 and 5.
    std::vector<long long> above(5, 0);
    for (int score = 100; score >= 0; --score) {
      cumulative += std::to_string(score);
      for (std::size_t k = 0; k < 5; ++k) {
        above[k] += counts[static_cast<std::size_t>(100 - score)][k];
        cumulative += "\t" + std::to_string(above[k]);
      }
      cumulative += "\n";
    }
    // Both pairs deduce the same type, a C string and a std::string, which the braced list needs
    // in order to be looped over.
    for (const auto& [shape, table] :
         {std::pair{"ascending", ascending}, std::pair{"cumulative", cumulative}}) {
      // Year and shape are both in the folder's name, so the four runs do not meet. The table lies
      // beside the data folder, not in it.
      const fs::path folder = TestFolder("make_sample_" + year + shape);
      const std::string path = PathToUtf8(WriteBytes(folder / "table.txt", table));
      const fs::path data = folder / "data";
      fs::create_directories(data);
      const auto result = RunCli(
          {"make", "--group", "範例群", "--year", year, "--data-dir", PathToUtf8(data), path});
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_EQ(ReadBytes(data / PathFromUtf8(name)), sample) << year << shape;
      // It reports as check reports the sample.
      const auto checked =
          RunCli({"check", PathToUtf8(fs::path(TESSELIN_SAMPLES) / PathFromUtf8(name))});
      // The first lines differ, as make's begins with the path it wrote. Cutting at the first line
      // end keeps that line end and the lines for the subjects, and make's output has to finish
      // with exactly those.
      const std::string report = checked.out.substr(checked.out.find('\n'));
      EXPECT_TRUE(result.out.ends_with(report)) << result.out << checked.out;
    }
  }
}

TEST(MakeCommand, KeepsAnExistingFileUnlessForced) {
  const fs::path folder = TestFolder("make_existing");
  const fs::path target = folder / PathFromUtf8(kBuiltName);
  // Contents that make would not write, so any change to the file shows.
  WriteBytes(target, "kept\n");
  const auto refused = RunCli(MakeArgs(folder, {Table("five_subjects.csv")}));
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, PathToUtf8(target) + " 已經存在，沒有改動它；要換掉它請加上 --force\n");
  EXPECT_EQ(ReadBytes(target), "kept\n");

  // The same command with --force added, run on the same folder, so the only difference between
  // the refusal and the success is the option.
  const auto forced = RunCli(MakeArgs(folder, {"--force", Table("five_subjects.csv")}));
  EXPECT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_EQ(ReadBytes(target), HandMade());
  // Replacing the file must leave no second file behind, such as a temporary one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(MakeCommand, ARefusedTableLeavesAnExistingFileAsItWas) {
  const fs::path folder = TestFolder("make_refused_force");
  const fs::path target = folder / PathFromUtf8(kBuiltName);
  WriteBytes(target, "kept\n");
  // cumulative_bare.csv is refused when neither --cumulative nor --per-score is given (see
  // CumulativeNotSaid below). --force allows the replacement, but the old file may not be touched
  // until the table has been accepted.
  const auto result = RunCli(MakeArgs(folder, {"--force", Table("cumulative_bare.csv")}));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(ReadBytes(target), "kept\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The lines of five_subjects.csv: line 1 the header, line n + 2 score 100 - n.
std::vector<std::string> FiveSubjectLines() {
  std::istringstream in(ReadBytes(PathFromUtf8(Table("five_subjects.csv"))));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

// Ends the last line with LF too, whatever the fixture had there.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// five_subjects.csv with line `number` (1-based) replaced, or removed when
// `text` is empty.
std::string FiveSubjectsWith(std::size_t number, const std::string& text) {
  // `number` has to lie between 1 and the number of lines; nothing checks it. Removing a line
  // moves the later ones up by one, and since empty text means removal, this function cannot
  // produce a blank line.
  std::vector<std::string> lines = FiveSubjectLines();
  if (text.empty()) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(number - 1));
  } else {
    lines[number - 1] = text;
  }
  return Joined(lines);
}

// Like FiveSubjectsWith, but for cumulative_bare.csv: it replaces and does not remove, so empty
// text leaves a blank line here.
std::string CumulativeWith(std::size_t number, const std::string& text) {
  std::istringstream in(ReadBytes(PathFromUtf8(Table("cumulative_bare.csv"))));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  lines[number - 1] = text;
  return Joined(lines);
}

// One table, or several, that make must turn down, with the exact message it gives. The options go
// in front of the tables on the command line.
struct Refusal {
  std::string name;
  std::vector<std::string> contents;  // written to t1.csv, t2.csv, ...
  std::vector<std::string> options;
  std::string error;  // "{1}" stands for the path of t1.csv, and so on
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.name;
}

std::vector<Refusal> Refusals() {
  const std::vector<std::string> lines = FiveSubjectLines();
  // Line 45 holds score 57: 57,9,7,6,10,8 in the fixture.
  const std::string line_57 = lines[44];
  // Keeps the leading comma, so a case can put another score in front: "57.5" + counts_57 is
  // 57.5,9,7,6,10,8.
  const std::string counts_57 = line_57.substr(line_57.find(','));
  const std::string english = ReadBytes(PathFromUtf8(Table("named_english.txt")));
  std::string six_columns = ReadBytes(PathFromUtf8(Table("six_columns.txt")));
  // 13 is the length of the text looked for, line end included. The new row has seven cells
  // instead of six. Should the fixture lose this row, find returns npos and replace throws, so the
  // case cannot pass unnoticed on an unchanged table.
  six_columns.replace(six_columns.find("99,0,0,0,1,1\n"), 13, "99,0,0,0,1,1,1\n");
  std::string chinese = ReadBytes(PathFromUtf8(Table("named_chinese.txt")));
  chinese.replace(chinese.find("\n33\t1\n"), 6, "\n33\t1\t5\n");
  std::string many_cells = "分數,國文,英文,數學,專一,專二\n";
  // 3400 rows of six cells and the header make 20,406 cells, just over the limit of 20,000, while
  // the text stays near 40 KB. Only the limit on cells can be what refuses it.
  for (int i = 0; i < 3400; ++i) {
    many_cells += "1,2,3,4,5,6\n";
  }
  std::string much_text;
  // The opposite case: 20 cells, but 1,200,000 bytes of text against 1 MiB (1,048,576). Each cell
  // stays below 64 KiB, so the message about one long cell does not come first.
  for (int i = 0; i < 20; ++i) {
    much_text += std::string(60000, 'x') + "\n";
  }
  // Expected after comma-separated rows that are too wide, where 1,234 may have been split in two.
  // The tab-separated case leaves it out.
  const std::string wider_hint = "；數字中的逗號會把一格分成兩格，1,234 請寫成 1234 或 \"1,234\"";
  return {
      {"RowWiderThanHeader",
       {FiveSubjectsWith(52, "50,1,234,7,6,3,5")},
       {},
       "{1} 第 52 行：這一行有 7 欄，比標題列（第 1 行）的 6 欄多，多出的欄不知道是什麼" +
           wider_hint},
      {"RowWiderPastAnEmptyCell",
       {FiveSubjectsWith(52, "50,1,2,3,4,5,,9")},
       {},
       "{1} 第 52 行：這一行有 8 欄，比標題列（第 1 行）的 6 欄多，多出的欄不知道是什麼" +
           wider_hint},
      {"RowNarrowerThanHeader",
       {FiveSubjectsWith(52, "50,1,7,6,3")},
       {},
       "{1} 第 52 行：這一行只有 5 欄，標題列（第 1 行）有 6 欄，缺了「專二」（第 6 欄）"},
      {"HeaderlessRowWiderThanTheFirst",
       {six_columns},
       {},
       "{1} 第 2 行：這一行有 7 欄，比第一行（第 1 行）的 6 欄多，多出的欄不知道是什麼" +
           wider_hint},
      {"TabSeparatedRowWiderThanHeader",
       {chinese},
       {},
       "{1} 第 2 行：這一行有 3 欄，比標題列（第 1 行）的 2 欄多，多出的欄不知道是什麼"},
      {"CountOf2To53",
       {FiveSubjectsWith(52, "50,9007199254740992,0,0,0,0")},
       {},
       "{1} 第 52 行：50 分的國文人數「9007199254740992」太大"},
      {"MoreCellsThanATable",
       {many_cells},
       {},
       "{1}：表格中有字的格子超過 20000 個，或它們的文字超過 1 MiB，不像是成績人數表"},
      {"MoreTextThanATable",
       {much_text},
       {},
       "{1}：表格中有字的格子超過 20000 個，或它們的文字超過 1 MiB，不像是成績人數表"},
      {"CellLongerThan64KiB",
       {"分數,國文\n1,\"" + std::string(70000, '1') + "\"\n"},
       {},
       "{1} 第 2 行：有一格超過 64 KiB，不像是成績人數表（是不是少了結尾的引號？）"},
      {"MissingScore",
       {FiveSubjectsWith(45, "")},
       {},
       "{1}：沒有 57 分的那一行；表格要有 0 到 100 "
       "分的每一個分數，沒有考生的分數也要有一行，人數填 "
       "0"},
      {"RepeatedScore",
       {FiveSubjectsWith(62, "57" + counts_57)},
       {},
       "{1} 第 62 行：57 分出現了兩次（第一次在第 45 行）；每個分數只能有一行"},
      {"ScoreNotWhole",
       {FiveSubjectsWith(45, "57.5" + counts_57)},
       {},
       "{1} 第 45 行：分數「57.5」不是 0 到 100 的整數（分數欄是第 1 欄）"},
      {"ScoreAbove100",
       {FiveSubjectsWith(2, "101,0,1,0,0,1")},
       {},
       "{1} 第 2 行：分數「101」不是 0 到 100 的整數（分數欄是第 1 欄）"},
      {"CountNotWhole",
       {FiveSubjectsWith(45, "57,9,7.5,6,10,8")},
       {},
       "{1} 第 45 行：57 分的英文人數「7.5」不是整數"},
      {"NegativeCount",
       {FiveSubjectsWith(45, "57,9,7,6,-10,8")},
       {},
       "{1} 第 45 行：57 分的專一人數「-10」是負數"},
      {"EmptyCount",
       {FiveSubjectsWith(45, "57,9,7,6,10,")},
       {},
       "{1} 第 45 行：57 分的專二人數是空的；沒有考生的分數請填 0"},
      {"CountNotANumber",
       {FiveSubjectsWith(45, "57,九,7,6,10,8")},
       {},
       "{1} 第 45 行：57 分的國文人數「九」不是數字"},
      {"CumulativeFalls",
       {CumulativeWith(45, "57,1,2,3,4,5")},
       {"--cumulative"},
       "{1} 第 45 行：國文的累計人數在 57 分是 1，比 58 分（第 44 行）的 197 "
       "少；累計人數是該分數以上的人"
       "數，從 100 分往下不會減少"},
      {"CumulativeNotSaid",
       {ReadBytes(PathFromUtf8(Table("cumulative_bare.csv")))},
       {},
       "{1}：國文的人數欄（「國文」）沒有說是各分數的人數還是累計人數（該分數以上的人數），而它從 "
       "100 分到 0 分都沒有減少，兩種讀法都有可能：請把標題寫成「國文人數」或「國文累計人數」，或在"
       "命令列加上 --per-score 或 --cumulative"},
      {"CumulativeWithASlipNotSaid",
       {CumulativeWith(45, "57,1,2,3,4,5")},
       {},
       "{1} 第 45 行：國文的人數欄（「國文」）沒有說是各分數的人數還是累計人數（該分數以上的人數"
       "），而它在 0 分最大，像是累計人數，卻在 57 分比 58 分少，不能確定是哪一種：請把標題寫成"
       "「國文人數」或「國文累計人數」，或在命令列加上 --per-score 或 --cumulative"},
      {"NoScoreColumn",
       {FiveSubjectsWith(1, "級距,國文,英文,數學,專一,專二")},
       {},
       "{1}：找不到分數欄：標題列要有一欄「分數」（或 score），其他欄以科目命名，例如「分數,國文,英"
       "文,數學,專一,專二」"},
      {"HeaderlessOfFourColumns",
       {"100,0,1,0\n99,1,1,1\n"},
       {},
       "{1} 第 1 行：沒有標題列的表格要有兩欄（分數、人數）或六欄（分數和國文、英文、數學、專一、專"
       "二的人數），這一行有 4 欄；請在第一行加上標題，例如「分數,國文,英文,數學,專一,專二」"},
      {"SubjectMissing",
       {FiveSubjectsWith(1, "分數,國文,英文,數學,專一,備註")},
       {},
       "沒有專二的人數：表格中找不到專二欄"},
      {"SubjectTwice",
       {ReadBytes(PathFromUtf8(Table("five_subjects.csv"))), english},
       {},
       "{2}：英文的人數出現了兩次（也在 {1}）"},
      {"TwoColumnsOfOneSubject",
       {FiveSubjectsWith(1, "分數,國文人數,英文,數學,專一,國文人數")},
       {},
       "{1}：有兩個國文人數欄，「國文人數」（第 2 欄）和「國文人數」（第 6 欄），不知道要用哪一個"},
      {"UnnamedTableNotOneOfFive",
       {ReadBytes(PathFromUtf8(Table("subject_1.csv")))},
       {},
       "{1}：標題沒有寫出科目；每科一個表格時，要依國文、英文、數學、專一、專二的順序給五個表格，或"
       "在人數欄的標題寫出科目，例如「國文人數」"},
      {"EmptyTable", {"\n\n"}, {}, "{1}：表格是空的"},
      {"NotText",
       {"\xFF\xFF\xFF,\x81\n"},
       {},
       "{1}：表格不是 UTF-8、UTF-16（有位元組順序記號）或 Big5 文字"},
  };
}

class MakeRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(MakeRefusal, NamesItsCauseAndWritesNothing) {
  const Refusal& refusal = GetParam();
  const fs::path folder = TestFolder("refusal_" + refusal.name);
  const fs::path data = folder / "data";
  // make writes to a folder of its own, apart from the tables, so the check at the end can simply
  // ask for it to be empty.
  fs::create_directories(data);
  std::vector<std::string> args = refusal.options;
  std::string error = refusal.error;
  for (std::size_t i = 0; i < refusal.contents.size(); ++i) {
    const std::string path = PathToUtf8(
        WriteBytes(folder / ("t" + std::to_string(i + 1) + ".csv"), refusal.contents[i]));
    args.push_back(path);
    const std::string mark = "{" + std::to_string(i + 1) + "}";
    // The path is known only at run time, so the marks are filled in here. SubjectTwice names two
    // tables in one message, which is why each table has a mark with its own number.
    for (std::size_t at = error.find(mark); at != std::string::npos; at = error.find(mark)) {
      error.replace(at, mark.size(), path);
    }
  }
  const auto result = RunCli(MakeArgs(data, args));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, error + "\n");
  EXPECT_TRUE(fs::is_empty(data));
}

INSTANTIATE_TEST_SUITE_P(Tables, MakeRefusal, ::testing::ValuesIn(Refusals()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(MakeCommand, CommandLineMistakes) {
  const fs::path folder = TestFolder("make_usage");
  // Status 2 is for a command line that cannot be understood, 1 for one that is well formed but
  // cannot be carried out. An empty `error` means that the message is not compared.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {MakeArgs(folder, {"--cumulative", "--per-score", Table("five_subjects.csv")}), 2, ""},
      {MakeArgs(folder, {}), 2, ""},
      {{"make", "--year", "1", "--data-dir", PathToUtf8(folder), Table("five_subjects.csv")},
       2,
       ""},
      {{"make", "--group", kGroup, "--year", "一", "--data-dir", PathToUtf8(folder),
        Table("five_subjects.csv")},
       1,
       "年度「一」不是數字\n"},
      {{"make", "--group", "../成績表群", "--year", "1", "--data-dir", PathToUtf8(folder),
        Table("five_subjects.csv")},
       1,
       "學群名稱含有不能用在檔名中的字元\n"},
      {MakeArgs(folder, {Table("no_such_table.csv")}), 1,
       Table("no_such_table.csv") + "：無法開啟表格（No such file or directory）\n"},
      {MakeArgs(folder / "missing", {Table("five_subjects.csv")}), 1,
       "資料夾 " + (folder / "missing").string() + " 不存在或不是資料夾，沒有寫入資料檔\n"},
      {MakeArgs(fs::path(Table("five_subjects.csv")), {Table("five_subjects.csv")}), 1,
       "資料夾 " + Table("five_subjects.csv") + " 不存在或不是資料夾，沒有寫入資料檔\n"},
  };
  for (const Case& c : cases) {
    const auto result = RunCli(c.args);
    EXPECT_EQ(result.exit_code, c.status) << ::testing::PrintToString(c.args) << result.err;
    if (!c.error.empty()) {
      EXPECT_EQ(result.err, c.error);
    }
  }
  // The cases share one folder, so this single check covers them all: none may have left a file.
  EXPECT_TRUE(fs::is_empty(folder));
}

// Every count below 2^53 is exact in the data file, up to 9007199254740991
// itself; check reads the file back to the same number of examinees. make's
// summary and check's report write the count in all its digits.
TEST(MakeCommand, TakesCountsUpTo2To53Minus1) {
  for (const std::string count :
       {"9007199254740990", "9007199254740991", "9,007,199,254,740,991"}) {
    std::string table = "分數,國文,英文,數學,專一,專二\n";
    for (int score = 100; score >= 0; --score) {
      // The count is quoted because the third one holds commas, which would otherwise split the
      // cell. 國文 has its examinees at score 50 alone, so both its total and its top score are
      // known; 專一 has one examinee at score 0.
      table += std::to_string(score) + "," + (score == 50 ? "\"" + count + "\"" : "0") + ",0,0," +
               (score == 0 ? "1" : "0") + ",0\n";
    }
    const fs::path folder = TestFolder("make_largest_count");
    // There is no --force here although the folder's name is the same each time, so this relies on
    // TestFolder handing it over without the file of the round before.
    const auto result = RunCli(MakeArgs(folder, {"--per-score", "-"}), table);
    ASSERT_EQ(result.exit_code, 0) << count << ": " << result.err;
    std::string digits = count;
    std::erase(digits, ',');
    const std::string said = "國文：考生 " + digits + " 人，";
    EXPECT_NE(result.out.find(said), std::string::npos) << result.out;
    const fs::path built = folder / PathFromUtf8(kBuiltName);
    const std::vector<std::vector<long long>> counts = CountsOf(ReadBytes(built));
    ASSERT_EQ(counts.size(), 101u);
    // Index 50 is score 50, and column 0 is 國文.
    EXPECT_EQ(counts[50][0], std::stoll(digits));
    const auto checked = RunCli({"check", "--json", PathToUtf8(built)});
    EXPECT_EQ(checked.exit_code, 0) << checked.out;
    const std::vector<nlohmann::json> report = JsonLines(checked.out);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0]["subjects"][0]["examinees"].get<long long>(), std::stoll(digits));
    EXPECT_EQ(report[0]["subjects"][0]["topScore"], 50);
    const auto plain = RunCli({"check", PathToUtf8(built)});
    EXPECT_NE(plain.out.find(said), std::string::npos) << plain.out;
  }
}

// A cumulative count that falls is named in all its digits.
TEST(MakeCommand, AFallingCumulativeCountIsNamedInFull) {
  std::string table = "分數,國文累計人數,英文累計人數,數學累計人數,專一累計人數,專二累計人數\n";
  // The count is 1 down to score 61, jumps at 60 and is 990 lower from 59 on, so the first fall is
  // between 60 and 59. The two numbers differ only in their last three digits, so a rounded or
  // shortened number in the message would not match.
  for (int score = 100; score >= 0; --score) {
    table += std::to_string(score) + "," +
             (score == 60  ? "9007199254740990"
              : score < 60 ? "9007199254740000"
                           : "1") +
             ",1,1,1,1\n";
  }
  const fs::path folder = TestFolder("make_falling_count");
  const auto result = RunCli(MakeArgs(folder, {"--cumulative", "-"}), table);
  EXPECT_EQ(result.exit_code, 1) << result.out;
  EXPECT_NE(result.err.find("9007199254740000，比 60 分"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("的 9007199254740990 少"), std::string::npos) << result.err;
}

TEST(MakeCommand, YearTextIsWrittenAsTheImportNamesIt) {
  // Leading zeros, full-width digits, and an ideographic space before with a no-break space after:
  // each must come down to year 1. Finding the file under kBuiltName is what proves it.
  for (const std::string year : {"0001", "０００１", "\u3000１\u00A0"}) {
    const fs::path folder = TestFolder("make_year");
    const auto result = RunCli({"make", "--group", kGroup, "--year", year, "--data-dir",
                                PathToUtf8(folder), Table("five_subjects.csv")});
    EXPECT_EQ(result.exit_code, 0) << year << ": " << result.err;
    EXPECT_EQ(ReadBytes(folder / PathFromUtf8(kBuiltName)), HandMade()) << year;
  }
}

}  // namespace
}  // namespace tesselin::cli
