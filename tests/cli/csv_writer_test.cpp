// The batch command's CSV writer with empty cells, as fuzzing the batch reader
// found them: an empty cell written with EmptyField() once handed a null
// pointer to memcpy, which the sanitized build reports; and the line ends
// of its reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv_io.h"

namespace tesselin {
namespace {

TEST(CsvWriterEmptyCells, WritesEmptyCellsAnywhereInARecord) {
  std::ostringstream out;
  {
    CsvWriter writer(out, "\r\n");
    writer.EmptyField();
    writer.Field("87");
    writer.EmptyField();
    writer.EmptyField();
    writer.EndRecord();
    writer.EmptyField();
    writer.EndRecord();
    ASSERT_TRUE(writer.Flush());
  }
  EXPECT_EQ(out.str(), ",87,,\r\n\r\n");
}

TEST(CsvWriterEmptyCells, ReadBackAsEmptyFields) {
  std::ostringstream out;
  {
    CsvWriter writer(out, "\n");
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
  reader.Feed(out.str());
  reader.Finish();
  const std::vector<std::vector<std::string>> expected = {{"a", "", " b "}};
  EXPECT_EQ(records, expected);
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
