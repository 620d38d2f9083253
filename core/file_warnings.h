#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/distribution_file.h"
#include "core/score_tables.h"
#include "core/subjects.h"
#include "runtime/field_reader.h"

namespace tesselin {

// Something a distribution file holds that the import takes without a word
// but that is most likely not what its writer meant.
enum class FileWarningKind {
  kExtraFields,     // more than 505 fields: the rest is never read
  kScoreColumn,     // fields 1, 7, 13, ... read 100, 99, 98, ... (or 0, 1, 2, ...)
  kNotWhole,        // counts that are not whole numbers
  kNegative,        // negative counts
  kNoExaminees,     // a subject whose counts are all 0
  kStrayCharacter,  // a character that is not a separator where one was meant
};

// The characters a writer may have meant as separators.
enum class StrayCharacter {
  kTab,
  kSpace,
  kFullWidthSpace,
  kFullWidthComma,
  kIdeographicComma,
  kSemicolon,
  kFullWidthSemicolon
};

struct FileWarning {
  FileWarningKind kind = FileWarningKind::kExtraFields;
  // kExtraFields: the number of fields of the file (at least that many when
  // it could not be read to its end). kNotWhole, kNegative: how many counts.
  // kStrayCharacter: how many lines hold the character.
  std::int64_t count = 0;
  // The first field concerned and its line (kNotWhole, kNegative,
  // kStrayCharacter: its first line; kScoreColumn: the fields checked). For
  // kNotWhole and kNegative the field is one of the 505 the import reads,
  // and RecordFieldOf tells its score and subject.
  std::int64_t field = 0;
  std::int64_t line = 0;
  std::string text;                // kNotWhole, kNegative: FieldExcerpt of that field
  std::optional<Subject> subject;  // kNoExaminees
  bool descending = true;          // kScoreColumn: 100, 99, ... rather than 0, 1, ...
  StrayCharacter character = StrayCharacter::kTab;  // kStrayCharacter
};

// Reads `file` from its start to its end, as a stream of fields as the import
// reads it, and lists what it holds besides what the import reads, in this
// order: fields after the 505th, a leading score column (at least three of
// the fields 1, 7, 13, ..., all of those the file has up to field 601, read
// 100, 99, 98, ... or 0, 1, 2, ...), counts among the first 505 fields that
// are not whole numbers, negative counts, subjects without examinees (only
// when `tables` is given: the tables the file imported to), and characters
// inside fields that a writer may have meant as separators (one warning per
// character, in the order of StrayCharacter). Reading stops at the first
// field the reader cannot read. Returns no warning for a file of 505 whole
// counts at or above 0 in which every subject has an examinee.
[[nodiscard]] std::vector<FileWarning> FileWarnings(FieldReader& file, const YearTables* tables);

// A warning as one sentence in Traditional Chinese, naming characters
// plainly ("定位字元（Tab）") and fields by number, line, score and subject.
[[nodiscard]] std::string FileWarningText(const FileWarning& warning);

}  // namespace tesselin
