/*
 * Builds and recognises the names of distribution files, and turns their text into tables of
 * running totals and counts into text or tables. A file is a run of records, one per score from
 * kTopPossibleScore down to 0, each with one field per subject. ReadRecord adds each count to the
 * entry one score up, so records must be taken from the top down, into tables that start at zero.
 * The first failure ends the reading and is returned with its place.
 */
#include "core/distribution_file.h"

#include <cmath>

#include "runtime/numbers.h"

namespace tesselin {
namespace {

// The name: the year part, then these, with the group text between them.
constexpr std::string_view kNameMiddle = "學年度原始成績(";
constexpr std::string_view kNameEnd = ").txt";

// The byte is taken as unsigned, so those of UTF-8 text, 0x80 and up, pass. As negative chars they
// would fall below 0x20 and be refused.
bool IsForbiddenInName(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
}

// ReadRecord calls this only for an error other than kNone, which is listed just to complete the
// switch.
ImportErrorKind KindOf(FieldError error) {
  switch (error) {
    case FieldError::kFieldTooLong:
      return ImportErrorKind::kFieldTooLong;
    case FieldError::kReadError:
      return ImportErrorKind::kReadError;
    case FieldError::kBadEncoding:
      return ImportErrorKind::kBadEncoding;
    case FieldError::kEndOfFile:
    case FieldError::kNone:
      break;
  }
  return ImportErrorKind::kEndOfFile;
}

// A failure at `field`, in the record of `score`.
ImportFailure FieldFailure(ImportErrorKind kind, const Field& field, int score) {
  ImportFailure failure;
  failure.kind = kind;
  failure.field = field.number;
  failure.line = field.line;
  failure.score = score;
  return failure;
}

}  // namespace

// Fields count from 1, hence the `field - 1`: fields 1 to kSubjectCount belong to the top score,
// and field kSubjectCount + 1 is the first subject one score lower.
std::optional<RecordField> RecordFieldOf(std::int64_t field) {
  if (field < 1 || field > kFieldsPerFile) {
    return std::nullopt;
  }
  const std::int64_t record = (field - 1) / std::int64_t{kSubjectCount};
  return RecordField{
      kTopPossibleScore - static_cast<int>(record),
      kSubjects[static_cast<std::size_t>((field - 1) % std::int64_t{kSubjectCount})]};
}

std::string FieldExcerpt(std::string_view text) {
  constexpr std::size_t kMaxExcerpt = 40;
  if (text.size() <= kMaxExcerpt) {
    return std::string(text);
  }
  std::size_t end = kMaxExcerpt;
  // Steps back while the cut would fall inside a UTF-8 character. In text of three-byte
  // characters, byte 40 is the second byte of the 14th, so the cut moves to 39 and 13 whole
  // characters stay.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return std::string(text.substr(0, end));
}

// Going through a number and back gives year texts of equal value the same name.
std::optional<std::string> YearPart(std::string_view year_text) {
  const std::optional<double> year = TypedStrictNumber(year_text);
  if (!year) {
    return std::nullopt;
  }
  return DoubleToText(*year);
}

std::optional<std::string> DistributionFileName(std::string_view year_text,
                                                std::string_view group_text) {
  std::optional<std::string> name = YearPart(year_text);
  if (!name) {
    return std::nullopt;
  }
  for (const char c : group_text) {
    if (IsForbiddenInName(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
  }
  *name += kNameMiddle;
  *name += group_text;
  *name += kNameEnd;
  return name;
}

std::string ExampleDistributionFileName() {
  return DistributionFileName("114", "商管群").value_or(std::string());
}

std::optional<DataFile> DataFileNamed(std::string_view name) {
  const std::size_t middle = name.find(kNameMiddle);
  // The order of the tests matters: once the name is known to end with kNameEnd, the subtraction
  // after it cannot wrap below zero.
  if (middle == std::string::npos || !name.ends_with(kNameEnd) ||
      middle + kNameMiddle.size() > name.size() - kNameEnd.size()) {
    return std::nullopt;
  }
  DataFile file;
  file.year_part = name.substr(0, middle);
  file.group = name.substr(middle + kNameMiddle.size(),
                           name.size() - kNameEnd.size() - middle - kNameMiddle.size());
  // Building the name again refuses other spellings of a year. It also refuses parts that give no
  // name, since nullopt is unequal to any name.
  if (DistributionFileName(file.year_part, file.group) != name) {
    return std::nullopt;
  }
  return file;
}

// Stores running totals: counts of 3 at the top score and 5 at the next give 3 and 8. The record
// for `score + 1` must have been read before, except at the top. When an entry fails, those of
// earlier subjects in the record are already stored.
std::optional<ImportFailure> ReadRecord(FieldReader& file, int score, YearTables& tables) {
  // The record is read whole before any of its entries is computed.
  std::array<Field, kSubjectCount> fields;
  for (Field& field : fields) {
    const FieldError error = file.Next(field);
    if (error != FieldError::kNone) {
      ImportFailure failure = FieldFailure(KindOf(error), field, score);
      failure.fields_read = file.FieldsRead();
      if (error == FieldError::kFieldTooLong) {
        failure.text = FieldExcerpt(field.text);
      }
      return failure;
    }
  }
  const auto s = static_cast<std::size_t>(score);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const Field& field = fields[k];
    // An empty field counts as 0, so its entry repeats the total from one score up.
    double count = 0;
    if (!field.IsEmpty()) {
      const std::optional<double> number = StrictNumber(field.text);
      if (!number) {
        ImportFailure failure = FieldFailure(ImportErrorKind::kNotANumber, field, score);
        failure.text = FieldExcerpt(field.text);
        return failure;
      }
      count = *number;
    }
    const double sum = count + tables[k][s + 1];
    // Two finite numbers can still add up to infinity, as 1e308 and 1e308 do. Testing before the
    // store keeps such a sum out of the tables and of the totals below.
    if (!std::isfinite(sum)) {
      ImportFailure failure = FieldFailure(ImportErrorKind::kOverflow, field, score);
      failure.text = FieldExcerpt(field.text);
      return failure;
    }
    tables[k][s] = sum;
  }
  return std::nullopt;
}

// The files are read in step, one record of each per score. With faults in both, the one at the
// higher score is reported, and last year's when the scores are equal.
std::optional<ImportFailure> ImportDistributionFiles(FieldReader& last_year, FieldReader& this_year,
                                                     ScoreTables& tables) {
  for (int score = kTopPossibleScore; score >= 0; --score) {
    if (auto failure = ReadRecord(last_year, score, tables.Year(ExamYear::LastYear))) {
      failure->file = 1;
      return failure;
    }
    if (auto failure = ReadRecord(this_year, score, tables.Year(ExamYear::ThisYear))) {
      failure->file = 2;
      return failure;
    }
  }
  return std::nullopt;
}

std::optional<ImportFailure> ReadDistributionFile(FieldReader& file, YearTables& tables) {
  for (int score = kTopPossibleScore; score >= 0; --score) {
    if (auto failure = ReadRecord(file, score, tables)) {
      failure->file = 1;
      return failure;
    }
  }
  return std::nullopt;
}

// Writes records in the order in which ReadDistributionFile takes them: top score first, subjects
// by index.
std::string DistributionText(const ScoreCounts& counts) {
  std::string out;
  for (int s = kTopPossibleScore; s >= 0; --s) {
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      if (k > 0) {
        out += ',';
      }
      out += WholeToText(static_cast<std::int64_t>(counts[k][static_cast<std::size_t>(s)]));
    }
    out += '\n';
  }
  return out;
}

// Gives the running totals that ReadRecord builds, straight from counts: 2, 0 and 4 from the top
// score down become 2, 2 and 6. The loop must descend, because each entry needs the finished one
// above it; the top score finds a zero there.
YearTables TablesOf(const ScoreCounts& counts) {
  YearTables tables{};
  for (int s = kTopPossibleScore; s >= 0; --s) {
    const auto at = static_cast<std::size_t>(s);
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      tables[k][at] = counts[k][at] + tables[k][at + 1];
    }
  }
  return tables;
}

}  // namespace tesselin
