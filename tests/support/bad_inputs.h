#pragma once

// The table of bad input, shared by every path that imports: bad (and oddly
// written good) distribution files, bad (and oddly written good) year and
// group texts, and the helpers that make them. Free of any test framework
// and of Qt: each helper reports by its return value.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/distribution_file.h"
#include "core/import.h"
#include "core/score_tables.h"
#include "tests/support/scratch_folder.h"

namespace tesselin::testing {

inline constexpr std::uintmax_t kTwoGiB = std::uintmax_t{2} << 30;

// The seed of the good text every file case starts from: a case that imports
// holds the tables of GoodText(kCaseSeed).
inline constexpr int kCaseSeed = 3;
// The seed of the good file beside the case's file.
inline constexpr int kPartnerSeed = 5;

// A good distribution text, 101 lines of five counts, score 100 first. The
// counts depend on `seed`, so that two good files give different tables.
std::string GoodText(int seed);

// `text` with field `field` (1-based) replaced by `replacement`.
std::string WithField(const std::string& text, int field, const std::string& replacement);

// The ASCII text `ascii` in UTF-16 of either byte order, with or without a
// byte-order mark.
std::string Utf16(const std::string& ascii, bool little_endian, bool with_bom);

// `text` with its line ends changed to CR, LF and CRLF in turn.
std::string MixedLineEnds(const std::string& text);

// Writes `bytes`, then makes the file `size` bytes long without writing the
// rest: the file system keeps it as a hole that reads as NUL bytes. False
// when it could not.
bool WriteSparse(const std::filesystem::path& path, const std::string& bytes, std::uintmax_t size);

// Writes one field of `length` bytes (rounded up to whole MiB) without a
// separator. False when it could not.
bool WriteLongField(const std::filesystem::path& path, std::uintmax_t length);

// Deterministic bytes that start like a PNG image.
std::string BinaryBytes();

// The name of the distribution file of `year_part` and `group` in `folder`.
std::filesystem::path DistributionFile(const std::filesystem::path& folder,
                                       const std::string& year_part, const std::string& group);

// The tables that a good pair of texts imports into; nullopt when the pair
// does not import.
std::optional<ScoreTables> TablesOfTexts(const std::string& last_year,
                                         const std::string& this_year);

// One bad (or oddly written good) file.
struct FileCase {
  const char* name;
  // Makes the file (or whatever lies in its place) at `path`; false when it
  // could not. Makes nothing for a missing file.
  std::function<bool(const std::filesystem::path& path)> make;
  // The failure, or nullopt where the file imports (with the tables of
  // GoodText(kCaseSeed)).
  std::optional<ImportErrorKind> failure;
  // The field of the failure (1-based; 0 where it does not matter).
  std::int64_t field = 0;
  // Whether the case only holds for a user whom file permissions bind.
  bool needs_non_root = false;
};

// Every file case.
std::vector<FileCase> FileCases();

// A file case prints by its name in a test's parameters.
inline void PrintTo(const FileCase& c, std::ostream* out) {
  *out << c.name;
}

// Whether file permissions keep this process from reading a file: not for
// root, and not on Windows, where removing the permissions only marks a file
// read-only. The cases with needs_non_root hold only where this is true.
bool PermissionsBindThisProcess();

// Whether a file or folder name keeps the dots it ends with: not on
// Windows, which drops them, so that no file of a group "../x" can lie in
// the folder "…(.." there.
#ifdef _WIN32
inline constexpr bool kNamesKeepTrailingDots = false;
#else
inline constexpr bool kNamesKeepTrailingDots = true;
#endif

// How an import fails for a name too long for any file: Linux says so
// (ENAMETOOLONG), which ends the look-up as a folder that cannot be searched
// does; Windows says only that there is no such file.
#ifdef _WIN32
inline constexpr ImportErrorKind kNameTooLongFailure = ImportErrorKind::kCannotOpen;
#else
inline constexpr ImportErrorKind kNameTooLongFailure = ImportErrorKind::kCannotSearch;
#endif

// One bad (or oddly written good) set of year and group texts, with the good
// pair of files that lies in the folder.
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
  // For kCannotOpen and kCannotSearch: the name that was tried.
  std::string tried_name = {};
};

// The seeds of the good pair of files of a text case: a case that imports
// holds the tables of GoodText(kTextLastSeed) and GoodText(kTextThisSeed).
inline constexpr int kTextLastSeed = 1;
inline constexpr int kTextThisSeed = 2;

// Every text case.
std::vector<TextCase> TextCases();

// A text case prints by its name in a test's parameters.
inline void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

// Writes the good pair of files of `c` into `folder`. A group with a '/'
// names a file in a subfolder: it is made, so that only the refusal of the
// text keeps it from being read. False when a file could not be written.
bool WriteTextCaseFiles(const std::filesystem::path& folder, const TextCase& c);

}  // namespace tesselin::testing
