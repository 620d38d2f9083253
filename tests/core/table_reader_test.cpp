// The reader of published table files in-process, as a table of cases: each
// encoding and separator gives the same cells, fed whole or a byte at a time;
// a broken UTF-16 character, UTF-8 that its byte-order mark does not hold to,
// or text that is neither UTF-8 nor Big5, is refused with why.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/published_table/table_reader.h"
#include "tests/support/encodings.h"

namespace tesselin {
namespace {

// The table's kept cells, row by row, each as "column:text".
std::vector<std::vector<std::string>> Cells(const PublishedTable& table) {
  // The column goes along with the text, so a cell in the wrong column shows up even when its text
  // is right.
  std::vector<std::vector<std::string>> rows;
  for (const TableRow& row : table.rows) {
    std::vector<std::string> cells;
    for (const TableCell& cell : row.cells) {
      cells.push_back(std::to_string(cell.column) + ":" + cell.text);
    }
    rows.push_back(cells);
  }
  return rows;
}

struct TableCase {
  const char* name;
  // Needs the length kept by std::string, since UTF-16 text holds zero bytes.
  std::string bytes;
  char separator;
};

class TableEncodings : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableEncodings, GiveTheSameCells) {
  // The last cell is quoted in the input: the outer quotes enclose it, and each doubled quote
  // inside stands for one, so the quotes around 5 belong to the text.
  const std::vector<std::vector<std::string>> expected = {
      {"0:分數", "1:國文"}, {"0:100", "1:3"}, {"0:99", "1:\"5\""}};
  const TableFile file = ReadTableBytes("t.csv", GetParam().bytes);
  ASSERT_TRUE(file.table.has_value()) << file.error;
  EXPECT_EQ(file.table->separator, GetParam().separator);
  EXPECT_EQ(Cells(*file.table), expected);
  std::vector<std::int64_t> lines;
  for (const TableRow& row : file.table->rows) {
    lines.push_back(row.line);
  }
  EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 2, 3}));

  TableReader bytewise("t.csv");
  // Single bytes split the byte-order mark, the Chinese characters, CR LF pairs and UTF-16 units,
  // so the reader has to carry its state from one Feed to the next. The view points at a loop
  // variable that is gone after the pass, so Feed must not hold on to it.
  for (const char byte : GetParam().bytes) {
    bytewise.Feed(std::string_view(&byte, 1));
  }
  const TableFile pieces = bytewise.Finish();
  ASSERT_TRUE(pieces.table.has_value()) << pieces.error;
  EXPECT_EQ(pieces.table->separator, GetParam().separator);
  EXPECT_EQ(Cells(*pieces.table), expected);
}

// The separator is an expected value: ReadTableBytes gets a name and the bytes, and has to find it
// from the content.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableEncodings,
    ::testing::Values(
        TableCase{"utf8", "分數,國文\n100,3\n99,\"\"\"5\"\"\"\n", ','},
        TableCase{"utf8_mark_crlf", "\xEF\xBB\xBF分數,國文\r\n100,3\r\n99,\"\"\"5\"\"\"\r\n", ','},
        TableCase{"tabs_cr", "分數\t國文\r100\t3\r99\t\"\"\"5\"\"\"\r", '\t'},
        TableCase{"big5", testing::Utf8ToBig5("分數,國文\n100,3\n99,\"\"\"5\"\"\"\n"), ','},
        TableCase{"utf16le",
                  testing::Utf8ToUtf16("分數\t國文\r\n100\t3\r\n99\t\"\"\"5\"\"\"\r\n", false),
                  '\t'},
        TableCase{"utf16be", testing::Utf8ToUtf16("分數,國文\n100,3\n99,\"\"\"5\"\"\"\n", true),
                  ','}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  std::string says;  // a part of the error
};

class TableRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TableRefusals, SayWhy) {
  const TableFile file = ReadTableBytes("t.csv", GetParam().bytes);
  EXPECT_FALSE(file.table.has_value());
  EXPECT_NE(file.error.find(GetParam().says), std::string::npos) << file.error;
}

// lone_surrogate passes its length, 6, because the text holds zero bytes, and its literal is split
// so that the 1 does not become part of the \xFE escape. Big5 is readable without a mark, but
// after a UTF-8 mark it is refused. The long cell has 70,000 bytes against 65,536 in 64 KiB;
// 20,001 cells of one character stay far below 1 MiB, so there it is the number of cells that is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableRefusals,
    ::testing::Values(RefusedCase{"lone_surrogate",
                                  std::string("\xFF\xFE"
                                              "1\0\x00\xDC",
                                              6),
                                  "t.csv：表格不是 UTF-8、UTF-16"},
                      RefusedCase{"neither_utf8_nor_big5", "100,\xFF\xFF\n",
                                  "t.csv：表格不是 UTF-8、UTF-16"},
                      RefusedCase{"utf8_mark_then_big5",
                                  "\xEF\xBB\xBF" + testing::Utf8ToBig5("分數,國文\n100,3\n"),
                                  "t.csv：表格不是 UTF-8、UTF-16"},
                      RefusedCase{"cell_too_long", "1,\"" + std::string(70'000, 'x') + "\"\n",
                                  "t.csv 第 1 行：有一格超過 64 KiB，"},
                      RefusedCase{"too_many_cells", Repeated("1,", 20'001) + "\n",
                                  "個，或它們的文字超過 1 MiB，"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tesselin
