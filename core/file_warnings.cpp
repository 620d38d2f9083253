/*
 * Reads a distribution file once, field by field, and reports content that the import would accept
 * but that looks like a mistake. ScanFields feeds each readable field to a FieldScan, which keeps
 * only counters, first occurrences and the state of a possible score column, not the fields
 * themselves. FileWarnings turns those notes, and the imported tables if given, into a list in
 * fixed order. FileWarningText later words a single warning from its own members, so whatever a
 * sentence needs must be stored in the FileWarning.
 */
#include "core/file_warnings.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/distribution_file.h"
#include "core/import_texts.h"
#include "core/subjects.h"
#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

// Fields 1, 7, 13, ... up to the 101st of them.
constexpr std::int64_t kScoreColumnStride = 6;
// 1 + 6 × 100 = 601, the field where the 101st line of a six-column file would start.
constexpr std::int64_t kScoreColumnLast = 1 + kScoreColumnStride * kTopPossibleScore;
// A shorter run raises no warning, so a file whose only checked fields are 100 and 99 passes
// without one.
constexpr int kScoreColumnLeast = 3;

struct StrayForm {
  StrayCharacter character;
  std::string_view bytes;
};

// The position in this list is also the index into the stray_ arrays of FieldScan and sets the
// order of the warnings. The wide characters are matched as whole UTF-8 sequences.
constexpr std::array<StrayForm, 7> kStrayForms = {{
    {StrayCharacter::kTab, "\t"},
    {StrayCharacter::kSpace, " "},
    {StrayCharacter::kFullWidthSpace, "\xE3\x80\x80"},
    {StrayCharacter::kFullWidthComma, "\xEF\xBC\x8C"},
    {StrayCharacter::kIdeographicComma, "\xE3\x80\x81"},
    {StrayCharacter::kSemicolon, ";"},
    {StrayCharacter::kFullWidthSemicolon, "\xEF\xBC\x9B"},
}};

// A count that is not what a count should be, first of its kind.
struct OddCounts {
  std::int64_t count = 0;
  Field first;
};

// Copies the field only the first time, so later ones raise the count but leave the reported place
// and text alone.
void Note(OddCounts& odd, const Field& field) {
  if (odd.count++ == 0) {
    odd.first = field;
  }
}

FileWarning CountWarning(FileWarningKind kind, const OddCounts& odd) {
  FileWarning warning;
  warning.kind = kind;
  warning.count = odd.count;
  warning.field = odd.first.number;
  warning.line = odd.first.line;
  warning.text = FieldExcerpt(odd.first.text);
  return warning;
}

// What one reading of every field notes for the warnings.
struct FieldScan {
  OddCounts not_whole;
  OddCounts negative;
  // The lines that hold each stray character: how many, the first, the last.
  std::array<std::int64_t, kStrayForms.size()> stray_lines{};
  // 0 means not seen yet, which works because lines are numbered from 1.
  std::array<std::int64_t, kStrayForms.size()> stray_first{};
  std::array<std::int64_t, kStrayForms.size()> stray_last{};
  int descending = 0;  // leading fields of the six-column shape that fit
  int ascending = 0;
  // Once set, these flags stay set: one field that does not fit rules out that direction for the
  // whole file.
  bool column_broken_down = false;
  bool column_broken_up = false;
  bool read_to_end = false;

  void Take(const Field& field);
  void TakeScoreColumn(const Field& field, const std::optional<double>& number);
  void TakeStray(const Field& field);
};

void FieldScan::Take(const Field& field) {
  // An empty field counts 0, as in the import, so it is neither odd nor searched for stray
  // characters.
  const std::optional<double> number =
      field.IsEmpty() ? std::optional<double>(0.0) : StrictNumber(field.text);
  // Only counts that the import reads are judged. A value such as -2.5 is noted twice, as not
  // whole and as negative.
  if (field.number <= kFieldsPerFile && number) {
    if (*number != std::floor(*number)) {
      Note(not_whole, field);
    }
    if (*number < 0) {
      Note(negative, field);
    }
  }
  // Runs past the 505th field too, since a file with an extra column has its line starts up to
  // field 601.
  TakeScoreColumn(field, number);
  // A field that still reads as a number is not searched, whatever characters it holds.
  if (!number) {
    TakeStray(field);
  }
}

// A field of the first column of the six-column shape: whether it goes on
// 100, 99, … or 0, 1, ….
void FieldScan::TakeScoreColumn(const Field& field, const std::optional<double>& number) {
  if (field.number > kScoreColumnLast || (field.number - 1) % kScoreColumnStride != 0) {
    return;
  }
  // Field 13 gives k = 2, so it must read 98 going down or 2 going up. A field that is not a
  // number fits neither.
  const auto k = static_cast<double>((field.number - 1) / kScoreColumnStride);
  const bool down = number && *number == kTopPossibleScore - k;
  const bool up = number && *number == k;
  column_broken_down = column_broken_down || !down;
  column_broken_up = column_broken_up || !up;
  descending += column_broken_down ? 0 : 1;
  ascending += column_broken_up ? 0 : 1;
}

void FieldScan::TakeStray(const Field& field) {
  for (std::size_t c = 0; c < kStrayForms.size(); ++c) {
    if (field.text.find(kStrayForms[c].bytes) == std::string::npos) {
      continue;
    }
    // Fields arrive in file order, so comparing with the last noted line is enough to count a line
    // once, even if several of its fields hold the character.
    if (stray_last[c] != field.line) {
      ++stray_lines[c];
      stray_last[c] = field.line;
      if (stray_first[c] == 0) {
        stray_first[c] = field.line;
      }
    }
  }
}

FieldScan ScanFields(FieldReader& file) {
  FieldScan scan;
  Field field;
  for (;;) {
    const FieldError error = file.Next(field);
    if (error != FieldError::kNone) {
      // Any other error also ends the scan, but then the number of fields is only a lower bound.
      scan.read_to_end = error == FieldError::kEndOfFile;
      return scan;
    }
    scan.Take(field);
  }
}

// More fields than a file has.
std::optional<FileWarning> ExtraFieldsWarning(std::int64_t fields, bool read_to_end) {
  if (fields <= kFieldsPerFile) {
    return std::nullopt;
  }
  FileWarning warning;
  warning.kind = FileWarningKind::kExtraFields;
  warning.count = fields;
  // A field number other than 0 marks the count as a minimum, and FileWarningText then writes 至少
  // before both numbers.
  warning.field = read_to_end ? 0 : fields;
  return warning;
}

// A first field of every line that reads as a score column.
std::optional<FileWarning> ScoreColumnWarning(const FieldScan& scan) {
  // A direction must be unbroken over all the fields checked and not merely start well: 100, 99,
  // 98, 12 raises no warning.
  if (!((!scan.column_broken_down && scan.descending >= kScoreColumnLeast) ||
        (!scan.column_broken_up && scan.ascending >= kScoreColumnLeast))) {
    return std::nullopt;
  }
  FileWarning warning;
  warning.kind = FileWarningKind::kScoreColumn;
  // At most one direction can be unbroken here, because field 1 cannot read both 100 and 0.
  warning.descending = !scan.column_broken_down;
  warning.count = warning.descending ? scan.descending : scan.ascending;
  warning.field = 1;
  warning.line = 1;
  return warning;
}

void AddNoExamineeWarnings(const YearTables& tables, std::vector<FileWarning>& warnings) {
  for (const Subject subject : kSubjects) {
    // A subject without a top score in the imported tables is taken as having no examinees.
    if (!TopScore(tables[Index(subject)])) {
      FileWarning warning;
      warning.kind = FileWarningKind::kNoExaminees;
      warning.subject = subject;
      warnings.push_back(warning);
    }
  }
}

void AddStrayWarnings(const FieldScan& scan, std::vector<FileWarning>& warnings) {
  for (std::size_t c = 0; c < kStrayForms.size(); ++c) {
    if (scan.stray_lines[c] > 0) {
      FileWarning warning;
      warning.kind = FileWarningKind::kStrayCharacter;
      warning.character = kStrayForms[c].character;
      warning.count = scan.stray_lines[c];
      warning.line = scan.stray_first[c];
      warnings.push_back(warning);
    }
  }
}

}  // namespace

// The reader must stand at the start of the file, because field and line numbers are taken from
// it, and it is used up afterwards. Without `tables` the check for subjects without examinees is
// skipped.
std::vector<FileWarning> FileWarnings(FieldReader& file, const YearTables* tables) {
  const FieldScan scan = ScanFields(file);
  std::vector<FileWarning> warnings;
  // FieldsRead is meaningful only after ScanFields has moved the reader through the file.
  if (std::optional<FileWarning> extra = ExtraFieldsWarning(file.FieldsRead(), scan.read_to_end)) {
    warnings.push_back(*extra);
  }
  if (std::optional<FileWarning> column = ScoreColumnWarning(scan)) {
    warnings.push_back(*column);
  }
  if (scan.not_whole.count > 0) {
    warnings.push_back(CountWarning(FileWarningKind::kNotWhole, scan.not_whole));
  }
  if (scan.negative.count > 0) {
    warnings.push_back(CountWarning(FileWarningKind::kNegative, scan.negative));
  }
  if (tables != nullptr) {
    AddNoExamineeWarnings(*tables, warnings);
  }
  AddStrayWarnings(scan, warnings);
  return warnings;
}

namespace {

std::string WarningCount(std::int64_t value) {
  return WholeToText(value);
}

std::string CharacterName(StrayCharacter character) {
  switch (character) {
    case StrayCharacter::kTab:
      return "定位字元（Tab）";
    case StrayCharacter::kSpace:
      return "欄位中間的空格";
    case StrayCharacter::kFullWidthSpace:
      return "全形空格";
    case StrayCharacter::kFullWidthComma:
      return "全形逗號「，」";
    case StrayCharacter::kIdeographicComma:
      return "頓號「、」";
    case StrayCharacter::kSemicolon:
      return "分號「;」";
    case StrayCharacter::kFullWidthSemicolon:
      return "全形分號「；」";
  }
  return "其他字元";
}

// "第 6 個欄位（第 2 行），即 99 分的國文人數「2.5」"
std::string FirstField(const FileWarning& warning) {
  return FieldMeaningText(warning.field, warning.line) + "「" + DisplayText(warning.text) + "」";
}

}  // namespace

std::string FileWarningText(const FileWarning& warning) {
  switch (warning.kind) {
    case FileWarningKind::kExtraFields:
      // A file of 606 fields read to its end gives 606 here and 606 - 505 = 101 fields not read.
      return "檔案有 " + std::string(warning.field != 0 ? "至少 " : "") +
             WarningCount(warning.count) + " 個欄位，只有前 " + WarningCount(kFieldsPerFile) +
             " 個會被讀取（100 分到 0 分，每個分數 5 科），後面的 " +
             std::string(warning.field != 0 ? "至少 " : "") +
             WarningCount(warning.count - kFieldsPerFile) + " 個欄位都不會被讀取";
    case FileWarningKind::kScoreColumn:
      return std::string("第 1、7、13、… 個欄位是 ") +
             (warning.descending ? "100、99、98" : "0、1、2") +
             "、…，看起來每行開頭多了一欄分數，人數因此錯位；資料檔只有五科的人數，"
             "請用 tesselin-cli make 從成績表做出資料檔";
    case FileWarningKind::kNotWhole:
      return "有 " + WarningCount(warning.count) + " 個人數不是整數，第一個是" +
             FirstField(warning);
    case FileWarningKind::kNegative:
      return "有 " + WarningCount(warning.count) + " 個人數是負數，第一個是" + FirstField(warning);
    case FileWarningKind::kNoExaminees:
      // AddNoExamineeWarnings sets the subject; the fallback only keeps a warning built without
      // one from reading an empty optional.
      return std::string(SubjectCaption(warning.subject.value_or(Subject::Chinese))) +
             "沒有考生：每個分數的人數都是 0";
    case FileWarningKind::kStrayCharacter:
      return "第 " + WarningCount(warning.line) + " 行" +
             (warning.count > 1 ? "起共 " + WarningCount(warning.count) + " 行" : std::string()) +
             "有" + CharacterName(warning.character) +
             "，它不是欄位的分隔：資料檔的欄位只以半形逗號或換行分隔" +
             (warning.character == StrayCharacter::kTab
                  ? "；從試算表複製的表格請用 tesselin-cli make 轉成資料檔"
                  : std::string());
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return {};
}

}  // namespace tesselin
