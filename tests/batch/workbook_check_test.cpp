// The read-back that every workbook passes before it replaces anything.
#include <minizip/zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/batch/workbook_check.h"
#include "tests/support/scratch_folder.h"

namespace tesselin {
namespace {

namespace fs = std::filesystem;

// The read-back of a workbook's sheet, on archives made here: a whole
// sheet passes; a sheet cut short, one with rows missing, one whose bytes
// do not match their CRC, no sheet at all and no archive at all fail.
TEST(WorkbookCheck, FindsEverySheetThatIsNotWhole) {
  ASSERT_TRUE(CanCheckWorkbooks());
  const testing::ScratchFolder scratch("tesselin-workbook-check");
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path folder = scratch.Path();
  const std::string whole =
      "<?xml version=\"1.0\"?>\n<worksheet><sheetData><row r=\"1\"><c r=\"A1\"/></row>"
      "<row r=\"2\"><c r=\"A2\"/></row><row r=\"3\"><c r=\"A3\"/></row></sheetData></worksheet>\n";
  struct Case {
    std::string name;
    std::string member;
    std::string xml;
    unsigned long long rows;
    bool break_crc;
    bool whole;
  };
  const std::vector<Case> cases = {
      {"whole", "xl/worksheets/sheet1.xml", whole, 3, false, true},
      {"cut short", "xl/worksheets/sheet1.xml", whole.substr(0, whole.size() - 8), 3, false, false},
      {"rows missing", "xl/worksheets/sheet1.xml", whole, 4, false, false},
      {"a row too many", "xl/worksheets/sheet1.xml", whole, 2, false, false},
      {"bytes that do not match their CRC", "xl/worksheets/sheet1.xml", whole, 3, true, false},
      {"no sheet", "xl/worksheets/sheet2.xml", whole, 3, false, false},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / "book.xlsx";
    fs::remove(path);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Stored, not deflated, so that a byte can be changed in place.
    ASSERT_EQ(zipOpenNewFileInZip64(zip, c.member.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                    0, 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, c.xml.data(), static_cast<unsigned>(c.xml.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    if (c.break_crc) {
      std::string bytes = testing::ReadBytes(path);
      const std::size_t at = bytes.find("A2");
      ASSERT_NE(at, std::string::npos);
      bytes[at] = 'B';
      ASSERT_FALSE(testing::WriteBytes(path, bytes).empty());
    }
    EXPECT_EQ(WorkbookSheetProblem(path, c.rows).empty(), c.whole)
        << c.name << ": " << WorkbookSheetProblem(path, c.rows);
  }
  EXPECT_NE(WorkbookSheetProblem(testing::WriteBytes(folder / "text.xlsx", "not an archive"), 0),
            "");
}

}  // namespace
}  // namespace tesselin
