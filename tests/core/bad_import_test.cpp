// Bad input through the import: one table of bad files and one of bad texts,
// run through ImportTables onto tables that hold an earlier import. Every
// case gets its one failure and leaves the tables exactly as they were, or
// imports where a file in another form is still a good file. The table
// itself lies in tests/support/bad_inputs.h; tests/cli/bad_file_check_test.cpp
// runs the files through `tesselin-cli check`, tests/ui/bad_input_test.cpp
// through the window's import.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "core/distribution_file.h"
#include "core/import.h"
#include "core/score_tables.h"
#include "runtime/paths.h"
#include "tests/support/bad_inputs.h"

namespace tesselin {
namespace {

namespace fs = std::filesystem;
using testing::FileCase;
using testing::FileCases;
using testing::GoodText;
using testing::ScratchFolder;
using testing::TextCase;
using testing::TextCases;

const std::string kGood = GoodText(testing::kCaseSeed);

// The import of a good pair of files, onto which every case imports: the
// tables it must leave as they are.
class ImportFixture {
 public:
  explicit ImportFixture(const fs::path& folder) : folder_(folder) {
    EXPECT_FALSE(testing::WriteBytes(File("200", "基準群"), GoodText(11)).empty());
    EXPECT_FALSE(testing::WriteBytes(File("201", "基準群"), GoodText(17)).empty());
    const ImportResult earlier = ImportTables(folder_, "200", "201", "基準群", tables_);
    EXPECT_TRUE(earlier.ok);
    EXPECT_FALSE(tables_ == ScoreTables{});
  }

  fs::path File(const std::string& year_part, const std::string& group) const {
    return testing::DistributionFile(folder_, year_part, group);
  }

  ScoreTables& Tables() { return tables_; }

  // The tables of a good pair: `last` and `this_year` texts imported in step.
  static ScoreTables TablesOf(const std::string& last, const std::string& this_year) {
    const std::optional<ScoreTables> tables = testing::TablesOfTexts(last, this_year);
    EXPECT_TRUE(tables.has_value());
    return tables.value_or(ScoreTables{});
  }

 private:
  fs::path folder_;
  ScoreTables tables_;
};

struct Position {
  const char* name;
  int file;  // 1: the case is the LastYear file, 2: the ThisYear file
};

void PrintTo(const Position& p, std::ostream* out) {
  *out << p.name;
}

class BadFileImport : public ::testing::TestWithParam<std::tuple<FileCase, Position>> {};

TEST_P(BadFileImport, FailsWithItsFailureOrImports) {
  const auto& [c, position] = GetParam();
  if (c.needs_non_root && !testing::PermissionsBindThisProcess()) {
    GTEST_SKIP() << "file permissions do not bind this process (root, or Windows)";
  }
  ScratchFolder temp;
  ImportFixture fixture(temp.Path());
  const ScoreTables before = fixture.Tables();
  const std::string group = "壞檔群";
  const fs::path bad = fixture.File(position.file == 1 ? "114" : "115", group);
  ASSERT_FALSE(testing::WriteBytes(fixture.File(position.file == 1 ? "115" : "114", group),
                                   GoodText(testing::kPartnerSeed))
                   .empty());
  ASSERT_TRUE(c.make(bad));

  const ImportResult result = ImportTables(temp.Path(), "114", "115", group, fixture.Tables());

  if (!c.failure) {
    ASSERT_TRUE(result.ok) << "kind " << static_cast<int>(result.failure.kind) << " field "
                           << result.failure.field;
    const ScoreTables expected =
        position.file == 1 ? ImportFixture::TablesOf(kGood, GoodText(testing::kPartnerSeed))
                           : ImportFixture::TablesOf(GoodText(testing::kPartnerSeed), kGood);
    EXPECT_TRUE(fixture.Tables() == expected) << "the tables are not those of the files";
    EXPECT_TRUE(result.top_scores == TopScoresOf(expected));
    return;
  }
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.failure.kind, *c.failure);
  EXPECT_EQ(result.failure.file, position.file);
  if (c.field != 0) {
    EXPECT_EQ(result.failure.field, c.field);
  }
  EXPECT_TRUE(fixture.Tables() == before) << "a failed import changed the tables";
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileImport,
                         ::testing::Combine(::testing::ValuesIn(FileCases()),
                                            ::testing::Values(Position{"as_last_year", 1},
                                                              Position{"as_this_year", 2})),
                         [](const auto& test_info) {
                           return std::string(std::get<0>(test_info.param).name) + "_" +
                                  std::get<1>(test_info.param).name;
                         });

// ---------------------------------------------------------------------------
// Bad (and oddly written good) year and group texts.

class BadTextImport : public ::testing::TestWithParam<TextCase> {};

TEST_P(BadTextImport, FailsWithItsFailureOrImports) {
  const TextCase& c = GetParam();
  ScratchFolder temp;
  ImportFixture fixture(temp.Path());
  const ScoreTables before = fixture.Tables();
  // Where no file of the case can lie, the group is refused before any file
  // is opened.
  ASSERT_TRUE(testing::WriteTextCaseFiles(temp.Path(), c) ||
              (!testing::kNamesKeepTrailingDots && c.failure == ImportErrorKind::kBadGroupText));

  const ImportResult result =
      ImportTables(temp.Path(), c.last_year, c.this_year, c.group, fixture.Tables());

  if (!c.failure) {
    ASSERT_TRUE(result.ok) << "kind " << static_cast<int>(result.failure.kind) << " name "
                           << result.failure.file_name;
    EXPECT_TRUE(fixture.Tables() == ImportFixture::TablesOf(GoodText(testing::kTextLastSeed),
                                                            GoodText(testing::kTextThisSeed)))
        << "the tables are not those of the files";
    return;
  }
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.failure.kind, *c.failure);
  if (!c.tried_name.empty()) {
    EXPECT_EQ(result.failure.file_name, c.tried_name);
  }
  EXPECT_TRUE(fixture.Tables() == before) << "a failed import changed the tables";
}

INSTANTIATE_TEST_SUITE_P(Texts, BadTextImport, ::testing::ValuesIn(TextCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace tesselin
