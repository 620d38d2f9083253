// The batch command's CSV writer with empty cells, as fuzzing the batch reader
// found them: an empty cell written with EmptyField() once handed a null
// pointer to memcpy, which the sanitized build reports.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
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

}  // namespace
}  // namespace tesselin
