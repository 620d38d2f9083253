// One data file read once for both what a listing says of it and what check
// warns about it: ReportDataFile gives exactly ImportProblem's text and the
// warnings FileWarnings gives on a fresh read of the file, with the tables it
// imported to (none when it does not import), for every bad file of the
// shared table and for files with warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data_listing.h"
#include "core/distribution_file.h"
#include "core/file_warnings.h"
#include "core/score_tables.h"
#include "runtime/field_reader.h"
#include "tests/support/bad_inputs.h"

namespace tesselin {
namespace {

namespace fs = std::filesystem;
using testing::FileCase;
using testing::FileCases;
using testing::GoodText;
using testing::ScratchFolder;
using testing::WithField;

const std::string kGroup = "報告群";

DataFile FileAt(const fs::path& folder) {
  return DataFile{kGroup, "114", testing::DistributionFile(folder, "114", kGroup)};
}

// The warnings as two separate reads give them: the file imported into
// tables, then read again from its start for the warnings.
std::vector<FileWarning> WarningsReadApart(const fs::path& path) {
  const std::unique_ptr<FieldReader> reader = FieldReader::Open(path);
  if (!reader) {
    return {};
  }
  YearTables tables{};
  const bool imports = !ReadDistributionFile(*reader, tables).has_value();
  const std::unique_ptr<FieldReader> again = FieldReader::Open(path);
  if (!again) {
    return {};
  }
  return FileWarnings(*again, imports ? &tables : nullptr);
}

std::vector<std::string> Texts(const std::vector<FileWarning>& warnings) {
  std::vector<std::string> texts;
  for (const FileWarning& warning : warnings) {
    texts.push_back(std::to_string(static_cast<int>(warning.kind)) + " " +
                    FileWarningText(warning));
  }
  return texts;
}

void ExpectSameAsApart(const DataFile& file) {
  const DataFileReport report = ReportDataFile(file);
  EXPECT_EQ(report.problem, ImportProblem(file));
  EXPECT_EQ(Texts(report.warnings), Texts(WarningsReadApart(file.path)));
}

class BadFileReport : public ::testing::TestWithParam<FileCase> {};

TEST_P(BadFileReport, GivesTheProblemAndWarningsOfTwoReads) {
  const FileCase& c = GetParam();
  if (c.needs_non_root && !testing::PermissionsBindThisProcess()) {
    GTEST_SKIP() << "file permissions do not bind this process (root, or Windows)";
  }
  ScratchFolder temp;
  const DataFile file = FileAt(temp.Path());
  ASSERT_TRUE(c.make(file.path));
  EXPECT_EQ(ReportDataFile(file).problem.has_value(), c.failure.has_value());
  ExpectSameAsApart(file);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileReport, ::testing::ValuesIn(FileCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// A good text with every count of the first subject 0: no examinee.
std::string FirstSubjectEmpty(std::string text) {
  for (int field = 1; field <= kFieldsPerFile; field += 5) {
    text = WithField(text, field, "0");
  }
  return text;
}

struct WarningCase {
  const char* name;
  std::string text;
  bool imports;
  std::vector<FileWarningKind> kinds;
};

void PrintTo(const WarningCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kGood = GoodText(testing::kCaseSeed);

std::vector<WarningCase> WarningCases() {
  return {
      {"good", kGood, true, {}},
      {"not_whole", WithField(kGood, 6, "2.5"), true, {FileWarningKind::kNotWhole}},
      {"negative", WithField(kGood, 11, "-1"), true, {FileWarningKind::kNegative}},
      // Only the tables of an import know a subject without examinees.
      {"no_examinees", FirstSubjectEmpty(kGood), true, {FileWarningKind::kNoExaminees}},
      {"no_examinees_not_imported", WithField(FirstSubjectEmpty(kGood), 137, "x"), false, {}},
      {"extra_fields", kGood + "1,2\n", true, {FileWarningKind::kExtraFields}},
      {"stray_tab_not_imported",
       WithField(kGood, 137, "1\t2"),
       false,
       {FileWarningKind::kStrayCharacter}},
  };
}

class WarningFileReport : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningFileReport, GivesTheProblemAndWarningsOfTwoReads) {
  const WarningCase& c = GetParam();
  ScratchFolder temp;
  const DataFile file = FileAt(temp.Path());
  ASSERT_FALSE(testing::WriteBytes(file.path, c.text).empty());
  const DataFileReport report = ReportDataFile(file);
  EXPECT_EQ(!report.problem.has_value(), c.imports) << report.problem.value_or("");
  std::vector<FileWarningKind> kinds;
  for (const FileWarning& warning : report.warnings) {
    kinds.push_back(warning.kind);
  }
  EXPECT_EQ(kinds, c.kinds);
  ExpectSameAsApart(file);
}

INSTANTIATE_TEST_SUITE_P(Files, WarningFileReport, ::testing::ValuesIn(WarningCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DataFileReport, MissingFileHasItsProblemAndNoWarning) {
  ScratchFolder temp;
  const DataFile file = FileAt(temp.Path());
  const DataFileReport report = ReportDataFile(file);
  ASSERT_TRUE(report.problem.has_value());
  EXPECT_EQ(report.problem, ImportProblem(file));
  EXPECT_TRUE(report.warnings.empty());
}

}  // namespace
}  // namespace tesselin
