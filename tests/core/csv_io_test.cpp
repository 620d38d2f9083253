// The class list's CSV reader and writer in-process: the reader's records
// as a table of cases (separators, quotes, blanks, problems), its line ends
// in pieces of any size, and the writer with empty cells, as fuzzing found
// them: an empty cell written with EmptyField() once handed a null pointer
// to memcpy, which the sanitized build reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_io.h"

namespace tesselin {
namespace {

// A writer's byte sink that appends to `out`.
CsvWriter::ByteSink Into(std::string& out) {
  return [&out](std::string_view bytes) {
    out.append(bytes);
    return true;
  };
}

TEST(CsvWriterEmptyCells, WritesEmptyCellsAnywhereInARecord) {
  std::string out;
  {
    CsvWriter writer(Into(out), "\r\n");
    writer.EmptyField();
    writer.Field("87");
    writer.EmptyField();
    writer.EmptyField();
    writer.EndRecord();
    writer.EmptyField();
    writer.EndRecord();
    ASSERT_TRUE(writer.Flush());
  }
  EXPECT_EQ(out, ",87,,\r\n\r\n");
}

TEST(CsvWriterEmptyCells, ReadBackAsEmptyFields) {
  std::string out;
  {
    CsvWriter writer(Into(out), "\n");
    writer.Field("a");
    writer.EmptyField();
    writer.Field(" b ");
    writer.EndRecord();
    ASSERT_TRUE(writer.Flush());
  }
  std::vector<std::vector<std::string>> records;
  CsvReader reader([&records](const CsvRecord& record) {
    records.emplace_back(record.fields.begin(), record.fields.end());
  });
  reader.Feed(out);
  reader.Finish();
  const std::vector<std::vector<std::string>> expected = {{"a", "", " b "}};
  EXPECT_EQ(records, expected);
}

struct ReaderCase {
  const char* name;
  std::string text;
  std::vector<std::vector<std::string>> fields;
  std::vector<CsvProblem> problems;
};

void PrintTo(const ReaderCase& reader_case, std::ostream* out) {
  *out << reader_case.name;
}

class CsvReaderRecords : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CsvReaderRecords, SplitEachLineByTheRules) {
  std::vector<std::vector<std::string>> fields;
  std::vector<CsvProblem> problems;
  CsvReader reader([&](const CsvRecord& record) {
    fields.emplace_back(record.fields.begin(), record.fields.end());
    problems.push_back(record.problem);
  });
  reader.Feed(GetParam().text);
  reader.Finish();
  EXPECT_EQ(fields, GetParam().fields);
  EXPECT_EQ(problems, GetParam().problems);
}

constexpr CsvProblem kNone = CsvProblem::kNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReaderRecords,
    ::testing::Values(
        ReaderCase{"commas", "a,1,2\n", {{"a", "1", "2"}}, {kNone}},
        ReaderCase{"blanks_kept", " a , 1 \n", {{" a ", " 1 "}}, {kNone}},
        ReaderCase{"empty_fields", ",,\n", {{"", "", ""}}, {kNone}},
        ReaderCase{"tabs_when_more_than_commas", "a\t1,5\t2\n", {{"a", "1,5", "2"}}, {kNone}},
        ReaderCase{
            "commas_inside_quotes_do_not_count", "\"x,y,z\"\t1\n", {{"x,y,z", "1"}}, {kNone}},
        ReaderCase{"quoted_with_doubled_quote", "\"a\"\"b\",1\n", {{"a\"b", "1"}}, {kNone}},
        ReaderCase{"quoted_separator", "\"a,b\",1\n", {{"a,b", "1"}}, {kNone}},
        ReaderCase{"empty_lines_are_no_records", "\n\na,1\n\n", {{"a", "1"}}, {kNone}},
        ReaderCase{"unclosed_quote_ends_at_its_line",
                   "\"a,1\nb,2\n",
                   {{"\"a,1"}, {"b", "2"}},
                   {CsvProblem::kUnclosedQuote, kNone}},
        ReaderCase{"quote_inside_a_field", "a\"b,1\n", {{"a\"b,1"}}, {CsvProblem::kStrayQuote}},
        ReaderCase{
            "text_after_a_closing_quote", "\"a\"b,1\n", {{"\"a\"b,1"}}, {CsvProblem::kStrayQuote}},
        ReaderCase{"last_line_without_a_line_end", "a,1", {{"a", "1"}}, {kNone}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Text is split at LF, CR LF and a CR alone, fed whole or in pieces of any
// size: the runs of each line join to the line, and a CR LF split between two
// pieces is one line end.
TEST(LineSplitterLineEnds, RunsJoinToTheLinesInPiecesOfAnySize) {
  const std::string text = "a,1\rb,2\r\n\rc,3\nd\r\r\ne";
  const std::vector<std::string> expected = {"a,1|\r", "b,2|\r\n", "|\r", "c,3|\n",
                                             "d|\r",   "|\r\n",    "e|"};
  for (const std::size_t piece : {text.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    std::vector<std::string> lines;
    std::string line;
    LineSplitter splitter([&](std::string_view run, std::string_view line_end) {
      line += run;
      if (!line_end.empty()) {
        lines.push_back(line + "|" + std::string(line_end));
        line.clear();
      }
    });
    for (std::size_t at = 0; at < text.size(); at += piece) {
      splitter.Feed(std::string_view(text).substr(at, piece));
    }
    splitter.Finish();
    lines.push_back(line + "|");
    EXPECT_EQ(lines, expected) << "pieces of " << piece;
  }
}

// A class list's lines end in LF, CR LF or a CR alone (old Mac text), in any
// mix: fed whole or a byte at a time, each line is one record with its line
// number and the line end that ended it, and a CR LF split between two
// pieces is one line end.
TEST(CsvReaderLineEnds, EveryLineEndEndsARecordInPiecesOfAnySize) {
  const std::string text = "a,1\rb,2\r\n\rc,3\nd,\"4\"\r\ne,5\r";
  struct Record {
    std::vector<std::string> fields;
    std::int64_t line;
    std::string line_end;
    bool operator==(const Record&) const = default;
  };
  const std::vector<Record> expected = {{{"a", "1"}, 1, "\r"},
                                        {{"b", "2"}, 2, "\r\n"},
                                        {{"c", "3"}, 4, "\n"},
                                        {{"d", "4"}, 5, "\r\n"},
                                        {{"e", "5"}, 6, "\r"}};
  for (const std::size_t piece : {text.size(), std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    std::vector<Record> records;
    CsvReader reader([&records](const CsvRecord& record) {
      records.push_back({std::vector<std::string>(record.fields.begin(), record.fields.end()),
                         record.line, std::string(record.line_end)});
    });
    for (std::size_t at = 0; at < text.size(); at += piece) {
      reader.Feed(std::string_view(text).substr(at, piece));
    }
    reader.Finish();
    EXPECT_EQ(records.size(), expected.size()) << "pieces of " << piece;
    EXPECT_TRUE(records == expected) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace tesselin
