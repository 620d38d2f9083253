// Bad input, end to end: one table of bad files and one of bad texts, run
// through the import (ImportAction onto tables that hold an earlier import)
// and, for the files, through `tesselin-cli check`. Every case gets its one
// failure and leaves the tables exactly as they were, or imports where a file
// in another form is still a good file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/score_tables.h"
#include "runtime/field_reader.h"
#include "runtime/paths.h"
#include "tests/support/process.h"

namespace tesselin {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kTwoGiB = std::uintmax_t{2} << 30;

// A good distribution text, 101 lines of five counts, score 100 first. The
// counts depend on `seed`, so that two good files give different tables.
std::string GoodText(int seed) {
  std::string text;
  for (int score = 100; score >= 0; --score) {
    for (int k = 0; k < 5; ++k) {
      if (k > 0) {
        text += ',';
      }
      const int count = score > 97 - k ? 0 : (score * 7 + k * 13 + seed) % 23;
      text += std::to_string(count);
    }
    text += '\n';
  }
  return text;
}

// The good text with field `field` (1-based) replaced by `replacement`.
std::string WithField(const std::string& text, int field, const std::string& replacement) {
  std::string out;
  int number = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == '\n') {
      out += number == field ? replacement : text.substr(start, i - start);
      if (i < text.size()) {
        out += text[i];
      }
      ++number;
      start = i + 1;
    }
  }
  return out;
}

std::string Utf16(const std::string& ascii, bool little_endian, bool with_bom) {
  std::string out;
  if (with_bom) {
    out += little_endian ? "\xFF\xFE" : "\xFE\xFF";
  }
  for (const char c : ascii) {
    if (little_endian) {
      out += c;
      out += '\0';
    } else {
      out += '\0';
      out += c;
    }
  }
  return out;
}

// The good text with its line ends changed to CR, LF and CRLF in turn.
std::string MixedLineEnds(const std::string& text) {
  static const char* const kEnds[] = {"\r", "\n", "\r\n"};
  std::string out;
  int line = 0;
  for (const char c : text) {
    if (c == '\n') {
      out += kEnds[line++ % 3];
    } else {
      out += c;
    }
  }
  return out;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << PathToUtf8(path);
}

// Writes `bytes`, then makes the file `size` bytes long without writing the
// rest: the file system keeps it as a hole that reads as NUL bytes.
void WriteSparse(const fs::path& path, const std::string& bytes, std::uintmax_t size) {
  WriteBytes(path, bytes);
  fs::resize_file(path, size);
}

// One field of `length` bytes without a separator, written in blocks.
void WriteLongField(const fs::path& path, std::uintmax_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string block(1 << 20, '7');
  for (std::uintmax_t written = 0; written < length; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  ASSERT_TRUE(out.good());
}

// Deterministic bytes that start like a PNG image.
std::string BinaryBytes() {
  std::string bytes = "\x89PNG\r\n\x1A\n";
  std::mt19937 generator(20260101);
  while (bytes.size() < 8192) {
    bytes += static_cast<char>(generator() & 0xFF);
  }
  return bytes;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tesselin-hardening-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// ---------------------------------------------------------------------------
// Bad (and oddly written good) files.

struct FileCase {
  const char* name;
  // Makes the file (or whatever lies in its place) at `path`. Makes nothing
  // for a missing file.
  std::function<void(const fs::path& path)> make;
  // The failure, or nullopt where the file imports.
  std::optional<ImportErrorKind> failure;
  // The field of the failure (1-based; 0 where it does not matter).
  std::int64_t field = 0;
  // Whether the case only holds for a user whom file permissions bind.
  bool needs_non_root = false;
};

void PrintTo(const FileCase& c, std::ostream* out) {
  *out << c.name;
}

// The field of subject k (0-based) in the record of `score`.
std::int64_t FieldOf(int score, int k) {
  return (100 - score) * 5 + k + 1;
}

const std::string kGood = GoodText(3);

std::vector<FileCase> FileCases() {
  using K = ImportErrorKind;
  const auto bytes = [](std::string content) {
    return [content](const fs::path& path) { WriteBytes(path, content); };
  };
  std::vector<FileCase> cases = {
      {"missing", [](const fs::path&) {}, K::kCannotOpen},
      {"folder_in_its_place", [](const fs::path& path) { fs::create_directory(path); },
       K::kCannotOpen},
      {"unreadable",
       [](const fs::path& path) {
         WriteBytes(path, kGood);
         fs::permissions(path, fs::perms::none);
       },
       K::kCannotOpen, 0, true},
      {"empty", bytes(""), K::kEndOfFile, 1},
      {"504_fields", bytes(kGood.substr(0, kGood.rfind(',')) + "\n"), K::kEndOfFile, 505},
      {"nan", bytes(WithField(kGood, FieldOf(80, 2), "nan")), K::kNotANumber, FieldOf(80, 2)},
      {"inf", bytes(WithField(kGood, FieldOf(3, 0), "inf")), K::kNotANumber, FieldOf(3, 0)},
      {"too_large_for_a_double", bytes(WithField(kGood, FieldOf(50, 4), "1e400")), K::kNotANumber,
       FieldOf(50, 4)},
      {"binary_data", bytes(BinaryBytes()), K::kNotANumber, 1},
      {"nul_byte_in_a_field", bytes(WithField(kGood, 3, std::string("1\0", 2) + "2")),
       K::kNotANumber, 3},
      {"nul_bytes_only", bytes(std::string(10000, '\0')), K::kFieldTooLong, 1},
      {"sparse_2_gib_of_nul_bytes", [](const fs::path& path) { WriteSparse(path, "", kTwoGiB); },
       K::kFieldTooLong, 1},
      {"505_fields_then_sparse_2_gib",
       [](const fs::path& path) { WriteSparse(path, kGood, kTwoGiB); }, std::nullopt},
      {"100_mb_field_without_separators",
       [](const fs::path& path) { WriteLongField(path, 100u << 20); }, K::kFieldTooLong, 1},
      {"utf16_le_with_bom", bytes(Utf16(kGood, true, true)), std::nullopt},
      {"utf16_be_with_bom", bytes(Utf16(kGood, false, true)), std::nullopt},
      {"utf16_le_without_bom", bytes(Utf16(kGood, true, false)), K::kNotANumber, 1},
      {"utf16_be_without_bom", bytes(Utf16(kGood, false, false)), K::kNotANumber, 1},
      {"mixed_cr_lf_crlf", bytes(MixedLineEnds(kGood)), std::nullopt},
  };
  // A text in each of the five positions of one record.
  static const char* const kPositions[] = {"in_chinese", "in_english", "in_math", "in_specialty1",
                                           "in_specialty2"};
  for (int k = 0; k < 5; ++k) {
    cases.push_back({kPositions[k], bytes(WithField(kGood, FieldOf(57, k), "十二")), K::kNotANumber,
                     FieldOf(57, k)});
  }
  return cases;
}

// The import of a good pair of files, onto which every case imports: the
// tables it must leave as they are.
class ImportFixture {
 public:
  explicit ImportFixture(const fs::path& folder) : folder_(folder) {
    WriteBytes(File("200", "基準群"), GoodText(11));
    WriteBytes(File("201", "基準群"), GoodText(17));
    const ImportResult earlier = ImportAction(folder_, "200", "201", "基準群", tables_);
    EXPECT_TRUE(earlier.ok);
    EXPECT_FALSE(tables_ == ScoreTables{});
  }

  fs::path File(const std::string& year_part, const std::string& group) const {
    return folder_ / PathFromUtf8(year_part + "學年度原始成績(" + group + ").txt");
  }

  ScoreTables& Tables() { return tables_; }

  // The tables of a good pair: `last` and `this_year` texts imported in step.
  static ScoreTables TablesOf(const std::string& last, const std::string& this_year) {
    ScoreTables tables;
    const auto a = FieldReader::FromText(last);
    const auto b = FieldReader::FromText(this_year);
    EXPECT_FALSE(ImportDistributionFiles(*a, *b, tables).has_value());
    return tables;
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
  if (c.needs_non_root && geteuid() == 0) {
    GTEST_SKIP() << "root reads a file whatever its permissions";
  }
  TempFolder temp;
  ImportFixture fixture(temp.Path());
  const ScoreTables before = fixture.Tables();
  const std::string group = "壞檔群";
  const fs::path bad = fixture.File(position.file == 1 ? "114" : "115", group);
  WriteBytes(fixture.File(position.file == 1 ? "115" : "114", group), GoodText(5));
  c.make(bad);

  const ImportResult result = ImportAction(temp.Path(), "114", "115", group, fixture.Tables());

  if (!c.failure) {
    ASSERT_TRUE(result.ok) << "kind " << static_cast<int>(result.failure.kind) << " field "
                           << result.failure.field;
    const ScoreTables expected = position.file == 1 ? ImportFixture::TablesOf(kGood, GoodText(5))
                                                    : ImportFixture::TablesOf(GoodText(5), kGood);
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

struct TextCase {
  const char* name;
  std::string last_year;
  std::string this_year;
  std::string group;
  // The year parts and group of the files that exist (a good pair).
  std::string last_file_year;
  std::string this_file_year;
  std::string file_group;
  std::optional<ImportErrorKind> failure;
  // For kCannotOpen: the name that was tried.
  std::string tried_name = {};
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<TextCase> TextCases() {
  using K = ImportErrorKind;
  const std::string g = "範例群";
  const std::string digits400 = std::string(380, '0') + "12345678901234567890";
  const std::string long_group(2000, 'g');
  return {
      {"last_year_empty", "", "115", g, "114", "115", g, K::kYearNotNumber},
      {"last_year_blank", "   ", "115", g, "114", "115", g, K::kYearNotNumber},
      {"this_year_blank", "114", " \t ", g, "114", "115", g, K::kYearNotNumber},
      {"plus_sign", "+114", "+115", g, "114", "115", g, std::nullopt},
      {"minus_sign", "-114", "-115", g, "-114", "-115", g, std::nullopt},
      {"leading_zeros_and_blanks", " 0114", "0115 ", g, "114", "115", g, std::nullopt},
      {"fraction", "114.5", "115", g, "114.5", "115", g, std::nullopt},
      {"fraction_file_missing", "114.5", "115", g, "114", "115", g, K::kCannotOpen,
       "114.5學年度原始成績(範例群).txt"},
      {"400_digits_a_number", digits400, "115", g, "114", "115", g, K::kCannotOpen,
       "1.23456789012346E+19學年度原始成績(範例群).txt"},
      {"400_digits_too_large", std::string(400, '9'), "115", g, "114", "115", g, K::kYearNotNumber},
      {"not_a_year", "一一四", "115", g, "114", "115", g, K::kYearNotNumber},
      {"group_with_inner_blank", "114", "115", "範例 群", "114", "115", "範例 群", std::nullopt},
      {"group_with_trailing_blank", "114", "115", g + " ", "114", "115", g, K::kCannotOpen,
       "114學年度原始成績(範例群 ).txt"},
      {"group_with_leading_blank", "114", "115", " " + g, "114", "115", g, K::kCannotOpen,
       "114學年度原始成績( 範例群).txt"},
      {"group_blank_only", "114", "115", " ", "114", "115", g, K::kCannotOpen,
       "114學年度原始成績( ).txt"},
      {"group_empty", "114", "115", "", "114", "115", "", std::nullopt},
      {"group_climbs_out", "114", "115", "../x", "114", "115", "../x", K::kBadGroupText},
      {"group_with_slash", "114", "115", "a/b", "114", "115", "a/b", K::kBadGroupText},
      {"group_with_backslash", "114", "115", "a\\b", "114", "115", g, K::kBadGroupText},
      {"group_with_drive_colon", "114", "115", "C:x", "114", "115", g, K::kBadGroupText},
      {"group_with_tab", "114", "115", "範例\t群", "114", "115", g, K::kBadGroupText},
      {"group_2000_characters", "114", "115", long_group, "114", "115", g, K::kCannotOpen,
       "114學年度原始成績(" + long_group + ").txt"},
  };
}

class BadTextImport : public ::testing::TestWithParam<TextCase> {};

TEST_P(BadTextImport, FailsWithItsFailureOrImports) {
  const TextCase& c = GetParam();
  TempFolder temp;
  ImportFixture fixture(temp.Path());
  const ScoreTables before = fixture.Tables();
  // The files that exist. A group with a '/' names a file in a subfolder:
  // it is made, so that only the refusal of the text keeps it from being
  // read.
  const fs::path last_file = fixture.File(c.last_file_year, c.file_group);
  const fs::path this_file = fixture.File(c.this_file_year, c.file_group);
  fs::create_directories(last_file.parent_path());
  fs::create_directories(this_file.parent_path());
  WriteBytes(last_file, GoodText(1));
  WriteBytes(this_file, GoodText(2));

  const ImportResult result =
      ImportAction(temp.Path(), c.last_year, c.this_year, c.group, fixture.Tables());

  if (!c.failure) {
    ASSERT_TRUE(result.ok) << "kind " << static_cast<int>(result.failure.kind) << " name "
                           << result.failure.file_name;
    EXPECT_TRUE(fixture.Tables() == ImportFixture::TablesOf(GoodText(1), GoodText(2)))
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

// ---------------------------------------------------------------------------
// The same files through `tesselin-cli check`: exit status 1 for every file
// that would not import, 0 for one that would, and never a crash.

class BadFileCheck : public ::testing::TestWithParam<FileCase> {};

TEST_P(BadFileCheck, ExitsOneForABadFileAndNeverCrashes) {
  const FileCase& c = GetParam();
  if (c.needs_non_root && geteuid() == 0) {
    GTEST_SKIP() << "root reads a file whatever its permissions";
  }
  TempFolder temp;
  const fs::path file = temp.Path() / PathFromUtf8("114學年度原始成績(壞 檔群).txt");
  c.make(file);

  const testing::ProcessResult run =
      testing::RunProcess(TESSELIN_CLI_BINARY, {"check", PathToUtf8(file)});

  EXPECT_EQ(run.exit_code, c.failure ? 1 : 0) << run.out << run.err;
  EXPECT_FALSE(run.out.empty() && run.err.empty()) << "check says nothing";
  for (const std::string* text : {&run.out, &run.err}) {
    EXPECT_EQ(text->find("Sanitizer"), std::string::npos) << *text;
    EXPECT_EQ(text->find("runtime error"), std::string::npos) << *text;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileCheck, ::testing::ValuesIn(FileCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace tesselin
