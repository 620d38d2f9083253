/*
 * Makes the inputs for tests of the score import, good and bad, and says what each should lead to.
 * A seeded text of 505 counts is the base; small functions then swap a field, re-encode it, change
 * its line ends or stretch the file. FileCases pairs a writer, run only when it is given a path,
 * with the expected error and field number. TextCases pairs typed years and a group with the names
 * of the files that WriteTextCaseFiles puts in place, so a row can ask for a file that is not
 * there.
 */
#include "tests/support/bad_inputs.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>
#include <random>
#include <system_error>

#include "runtime/field_reader.h"
#include "runtime/paths.h"

namespace tesselin::testing {

namespace fs = std::filesystem;

// Writes 101 records, scores 100 down to 0, of five counts each. FieldOf relies on this order and
// width. The same seed gives the same text, and a seed of zero or more keeps the counts within 0
// to 22.
std::string GoodText(int seed) {
  std::string text;
  for (int score = 100; score >= 0; --score) {
    for (int k = 0; k < 5; ++k) {
      if (k > 0) {
        text += ',';
      }
      // The top of each column is zero, one score deeper per column: k = 0 is zero above 97 and k
      // = 4 above 93.
      const int count = score > 97 - k ? 0 : (score * 7 + k * 13 + seed) % 23;
      text += std::to_string(count);
    }
    text += '\n';
  }
  return text;
}

// Fields are numbered from 1 through the whole text, with commas and line feeds both ending one:
// field 3 of "1,2\n3\n" is the "3". The separators are copied as they are, and a number past the
// end changes nothing.
std::string WithField(const std::string& text, int field, const std::string& replacement) {
  std::string out;
  int number = 1;
  std::size_t start = 0;
  // The loop runs one step past the last character so that a final field without a separator is
  // copied too; the check below keeps that step from adding a zero byte.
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

// Works for ASCII only, where the high byte of a unit is zero. That byte is added as a char, since
// adding the literal "\0" would add nothing.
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

// Expects no empty lines: the "\r" of one line and the "\n" of an empty one after it would read as
// a single "\r\n".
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

// Growing the file leaves a tail that reads as zero bytes, which file systems with sparse files
// need not store. A `size` below the length of `bytes` would cut them instead.
bool WriteSparse(const fs::path& path, const std::string& bytes, std::uintmax_t size) {
  if (WriteBytes(path, bytes).empty()) {
    return false;
  }
  std::error_code ec;
  fs::resize_file(path, size, ec);
  return !ec;
}

// Writes whole blocks of 1 MiB, so the length is rounded up: 1.5 MiB becomes 2.
bool WriteLongField(const fs::path& path, std::uintmax_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string block(1 << 20, '7');
  for (std::uintmax_t written = 0; written < length && out.good(); written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  // Closing flushes what is still buffered, so a full disk may show only here; the result is read
  // afterwards.
  out.close();
  return !out.fail();
}

std::string BinaryBytes() {
  std::string bytes = "\x89PNG\r\n\x1A\n";
  std::mt19937 generator(20260101);
  while (bytes.size() < 8192) {
    bytes += static_cast<char>(generator() & 0xFF);
  }
  return bytes;
}

fs::path DistributionFile(const fs::path& folder, const std::string& year_part,
                          const std::string& group) {
  return folder / PathFromUtf8(year_part + "學年度原始成績(" + group + ").txt");
}

std::optional<ScoreTables> TablesOfTexts(const std::string& last_year,
                                         const std::string& this_year) {
  ScoreTables tables;
  const auto a = FieldReader::FromText(last_year);
  const auto b = FieldReader::FromText(this_year);
  // A value here is the import's error, so having one means there are no tables to return.
  if (ImportDistributionFiles(*a, *b, tables).has_value()) {
    return std::nullopt;
  }
  return tables;
}

bool PermissionsBindThisProcess() {
#ifdef _WIN32
  return false;
#else
  // Root reads a file whatever its mode, so taking the permissions away would not make it
  // unreadable. Access goes by the effective user, hence geteuid.
  return geteuid() != 0;
#endif
}

namespace {

// The field of subject k (0-based) in the record of `score`.
std::int64_t FieldOf(int score, int k) {
  // Score 80, k = 2 gives 20 * 5 + 2 + 1 = 103, counted from 1 as WithField does.
  return (100 - score) * 5 + k + 1;
}

}  // namespace

std::vector<FileCase> FileCases() {
  using K = ImportErrorKind;
  const std::string good = GoodText(kCaseSeed);
  const auto bytes = [](std::string content) {
    // The content is captured by copy because the writer is run after FileCases has returned.
    return [content](const fs::path& path) { return !WriteBytes(path, content).empty(); };
  };
  // An input that ends early is reported at the first field it lacks: 1 for the empty file, 505
  // after 504 fields. Reading stops after 505 fields, so 2 GiB of zero bytes behind a good text do
  // no harm, while the same bytes at the start make field 1 too long.
  std::vector<FileCase> cases = {
      {"missing", [](const fs::path&) { return true; }, K::kCannotOpen},
      {"folder_in_its_place",
       [](const fs::path& path) {
         std::error_code ec;
         return fs::create_directory(path, ec) && !ec;
       },
       K::kCannotOpen},
      {"unreadable",
       [good](const fs::path& path) {
         std::error_code ec;
         // The content is good, so only the permissions can make the import fail.
         if (WriteBytes(path, good).empty()) {
           return false;
         }
         fs::permissions(path, fs::perms::none, ec);
         return !ec;
       },
       K::kCannotOpen, 0, true},
      {"empty", bytes(""), K::kEndOfFile, 1},
      {"504_fields", bytes(good.substr(0, good.rfind(',')) + "\n"), K::kEndOfFile, 505},
      {"nan", bytes(WithField(good, FieldOf(80, 2), "nan")), K::kNotANumber, FieldOf(80, 2)},
      {"inf", bytes(WithField(good, FieldOf(3, 0), "inf")), K::kNotANumber, FieldOf(3, 0)},
      {"too_large_for_a_double", bytes(WithField(good, FieldOf(50, 4), "1e400")), K::kNotANumber,
       FieldOf(50, 4)},
      {"binary_data", bytes(BinaryBytes()), K::kNotANumber, 1},
      {"nul_byte_in_a_field", bytes(WithField(good, 3, std::string("1\0", 2) + "2")),
       K::kNotANumber, 3},
      {"nul_bytes_only", bytes(std::string(10000, '\0')), K::kFieldTooLong, 1},
      {"sparse_2_gib_of_nul_bytes",
       [](const fs::path& path) { return WriteSparse(path, "", kTwoGiB); }, K::kFieldTooLong, 1},
      {"505_fields_then_sparse_2_gib",
       [good](const fs::path& path) { return WriteSparse(path, good, kTwoGiB); }, std::nullopt},
      {"100_mb_field_without_separators",
       [](const fs::path& path) { return WriteLongField(path, 100u << 20); }, K::kFieldTooLong, 1},
      {"utf16_le_with_bom", bytes(Utf16(good, true, true)), std::nullopt},
      {"utf16_be_with_bom", bytes(Utf16(good, false, true)), std::nullopt},
      {"utf16_le_without_bom", bytes(Utf16(good, true, false)), K::kNotANumber, 1},
      {"utf16_be_without_bom", bytes(Utf16(good, false, false)), K::kNotANumber, 1},
      {"mixed_cr_lf_crlf", bytes(MixedLineEnds(good)), std::nullopt},
  };
  // A text in each of the five positions of one record.
  static const char* const kPositions[] = {"in_chinese", "in_english", "in_math", "in_specialty1",
                                           "in_specialty2"};
  // Covers fields 216 to 220, the record of score 57. The last of them ends at a line feed, not a
  // comma.
  for (int k = 0; k < 5; ++k) {
    cases.push_back({kPositions[k], bytes(WithField(good, FieldOf(57, k), "十二")), K::kNotANumber,
                     FieldOf(57, k)});
  }
  return cases;
}

// The files for "../x" and "a/b" are written under those very names, so the error has to come from
// the group text and not from a missing file.
std::vector<TextCase> TextCases() {
  using K = ImportErrorKind;
  const std::string g = "範例群";
  // The 380 zeros add length but no value, so this still fits a double and appears in the file
  // name with 15 significant digits. 400 nines exceed the largest double, about 1.8e308, and are
  // no number.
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
      {"group_2000_characters", "114", "115", long_group, "114", "115", g, kNameTooLongFailure,
       "114學年度原始成績(" + long_group + ").txt"},
  };
}

bool WriteTextCaseFiles(const fs::path& folder, const TextCase& c) {
  const fs::path last_file = DistributionFile(folder, c.last_file_year, c.file_group);
  const fs::path this_file = DistributionFile(folder, c.this_file_year, c.file_group);
  std::error_code ec;
  // A slash in the group makes part of the name a folder: "a/b" needs "114學年度原始成績(a" before
  // "b).txt" can be written. A folder that could not be made shows up as a failed write below.
  fs::create_directories(last_file.parent_path(), ec);
  fs::create_directories(this_file.parent_path(), ec);
  return !WriteBytes(last_file, GoodText(kTextLastSeed)).empty() &&
         !WriteBytes(this_file, GoodText(kTextThisSeed)).empty();
}

}  // namespace tesselin::testing
