// Distribution files whose names and folder hold Chinese characters and
// blanks open through the core alike on every platform: on Windows the names
// go to the system as UTF-16, never through the narrow code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/distribution_file.h"
#include "core/import.h"
#include "core/score_tables.h"
#include "runtime/field_reader.h"
#include "runtime/paths.h"
#include "tests/support/scratch_folder.h"

namespace tesselin {
namespace {

namespace fs = std::filesystem;

// Makes 101 records of five fields. Field k is 0 above score 95 - k, and the seed shifts the other
// counts: at score 95 and k = 0, seed 1 gives 286 % 17 = 14 and seed 2 gives 15. Years made from
// different seeds therefore cannot be swapped unnoticed.
std::string GoodText(int seed) {
  std::string text;
  for (int score = 100; score >= 0; --score) {
    for (int k = 0; k < 5; ++k) {
      text += k > 0 ? "," : "";
      text += std::to_string(score > 95 - k ? 0 : (score * 3 + k * 5 + seed) % 17);
    }
    text += "\r\n";
  }
  return text;
}

// The leading :: is needed, because inside tesselin the plain name testing means
// tesselin::testing, where ScratchFolder and WriteBytes are.
class UnicodeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    folder_ = scratch_ / PathFromUtf8("tesselin 統測 資料夾 測試");
    ASSERT_TRUE(fs::create_directory(folder_));
  }

  void Write(const std::string& utf8_name, const std::string& content) {
    ASSERT_FALSE(testing::WriteBytes(folder_ / PathFromUtf8(utf8_name), content).empty())
        << utf8_name;
  }

  const testing::ScratchFolder scratch_{"tesselin-unicode"};
  fs::path folder_;
};

TEST_F(UnicodeFolder, ImportsFilesWhoseNamesHoldChineseAndBlanks) {
  const std::string group = "餐旅 群 (夜間)";
  Write("114學年度原始成績(" + group + ").txt", GoodText(1));
  Write("115學年度原始成績(" + group + ").txt", GoodText(2));
  ScoreTables tables;

  // The blank and the zero in " 0115" drop out when the year is read as a number, so the file of
  // year 115 is opened.
  const ImportResult result = ImportTables(folder_, "114", " 0115", group, tables);

  ASSERT_TRUE(result.ok) << "failure kind " << static_cast<int>(result.failure.kind) << " for "
                         << result.failure.file_name;
  // The same texts imported from memory, with no file names involved, give the tables to compare
  // with.
  ScoreTables expected;
  const auto last = FieldReader::FromText(GoodText(1));
  const auto now = FieldReader::FromText(GoodText(2));
  ASSERT_FALSE(ImportDistributionFiles(*last, *now, expected).has_value());
  EXPECT_TRUE(tables == expected);
}

TEST_F(UnicodeFolder, NamesAreStoredAsTheUtf8TextSays) {
  const std::set<std::string> names = {"114學年度原始成績(商管群).txt", "國文 英文 數學.txt",
                                       "𠀀 outside the basic plane.txt"};
  for (const std::string& name : names) {
    Write(name, "1\n");
  }
  // A set, since directory_iterator promises no order. The name starting with 𠀀 takes a surrogate
  // pair in UTF-16, so it tests the path conversion in both directions.
  std::set<std::string> listed;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    listed.insert(PathToUtf8(entry.path().filename()));
  }
  EXPECT_EQ(listed, names);
  for (const std::string& name : names) {
    EXPECT_NE(FieldReader::Open(folder_ / PathFromUtf8(name)), nullptr) << name;
  }
}

// Both files are missing; last year's is the one reported, by its name without the folder.
TEST_F(UnicodeFolder, AMissingFileIsNamedInUtf8) {
  ScoreTables tables;
  const ImportResult result = ImportTables(folder_, "114", "115", "不存在群", tables);
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.failure.kind, ImportErrorKind::kCannotOpen);
  EXPECT_EQ(result.failure.file_name, "114學年度原始成績(不存在群).txt");
}

// Looks for the test program itself, so renaming its executable means changing kName in both
// branches.
TEST(ProgramFolder, IsTheFolderOfTheRunningExecutable) {
  const std::optional<fs::path> folder = ProgramFolder();
  ASSERT_TRUE(folder.has_value());
#ifdef _WIN32
  const char* const kName = "core_tests.exe";
#else
  const char* const kName = "core_tests";
#endif
  EXPECT_TRUE(fs::is_regular_file(*folder / kName)) << PathToUtf8(*folder);
}

}  // namespace
}  // namespace tesselin
