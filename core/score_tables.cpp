#include "core/score_tables.h"

#include <cmath>

#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin {
namespace {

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

// The first bytes of a field's text, cut at a character boundary, for
// messages.
std::string Excerpt(const std::string& text) {
  constexpr std::size_t kMaxExcerpt = 40;
  if (text.size() <= kMaxExcerpt) {
    return text;
  }
  std::size_t end = kMaxExcerpt;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return text.substr(0, end);
}

bool IsForbiddenInName(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
}

}  // namespace

std::optional<std::string> YearPart(std::string_view year_text) {
  const std::optional<double> year = StrictNumber(year_text);
  if (!year) {
    return std::nullopt;
  }
  return std::string(TrimBlanks(SignedNumberText(*year)));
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
  *name += "學年度原始成績(";
  *name += group_text;
  *name += ").txt";
  return name;
}

std::optional<ImportFailure> ReadRecord(FieldReader& file, int score, YearTables& tables) {
  // The record is read whole before any of its entries is computed.
  std::array<Field, kSubjectCount> fields;
  for (Field& field : fields) {
    const FieldError error = file.Next(field);
    if (error != FieldError::kNone) {
      ImportFailure failure;
      failure.kind = KindOf(error);
      failure.field = field.number;
      failure.line = field.line;
      failure.score = score;
      failure.fields_read = file.FieldsRead();
      if (error == FieldError::kFieldTooLong) {
        failure.text = Excerpt(field.text);
      }
      return failure;
    }
  }
  const auto s = static_cast<std::size_t>(score);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const Field& field = fields[k];
    double count = 0;
    if (!field.IsEmpty()) {
      const std::optional<double> number = StrictNumber(field.text);
      if (!number) {
        ImportFailure failure;
        failure.kind = ImportErrorKind::kNotANumber;
        failure.field = field.number;
        failure.line = field.line;
        failure.text = Excerpt(field.text);
        failure.score = score;
        return failure;
      }
      count = *number;
    }
    const double sum = count + tables[k][s + 1];
    if (!std::isfinite(sum)) {
      ImportFailure failure;
      failure.kind = ImportErrorKind::kOverflow;
      failure.field = field.number;
      failure.line = field.line;
      failure.text = Excerpt(field.text);
      failure.score = score;
      return failure;
    }
    tables[k][s] = sum;
  }
  return std::nullopt;
}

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

std::optional<int> TopScore(const CumulativeTable& table) {
  for (int score = kTopPossibleScore; score >= 0; --score) {
    if (table[static_cast<std::size_t>(score)] != 0) {
      return score;
    }
  }
  return std::nullopt;
}

TopScores TopScoresOf(const ScoreTables& tables) {
  TopScores top{};
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      top[Index(year)][Index(subject)] = TopScore(tables.Table(year, subject));
    }
  }
  return top;
}

ImportResult ImportAction(const std::filesystem::path& folder, std::string_view last_year_text,
                          std::string_view this_year_text, std::string_view group_text,
                          ScoreTables& tables) {
  return ImportAction(std::vector<std::filesystem::path>{folder}, last_year_text, this_year_text,
                      group_text, tables);
}

namespace {

// Opens the distribution file `name` from the first of `folders` that holds
// it; nullptr when none does or it cannot be opened, with `failure` telling
// why (its kind, folder and error).
std::unique_ptr<FieldReader> OpenFromFolders(const std::vector<std::filesystem::path>& folders,
                                             const std::string& name, ImportFailure& failure) {
  failure.file_name = name;
  const FolderSearch search = FindInFolders(folders, PathFromUtf8(name));
  if (!search.found) {
    failure.kind = search.error ? ImportErrorKind::kCannotSearch : ImportErrorKind::kCannotOpen;
    failure.folder = search.unsearchable_folder;
    failure.error =
        search.error ? search.error : std::make_error_code(std::errc::no_such_file_or_directory);
    return nullptr;
  }
  failure.kind = ImportErrorKind::kCannotOpen;
  failure.folder = search.found->parent_path();
  return FieldReader::Open(*search.found, failure.error);
}

}  // namespace

ImportResult ImportAction(const std::vector<std::filesystem::path>& folders,
                          std::string_view last_year_text, std::string_view this_year_text,
                          std::string_view group_text, ScoreTables& tables) {
  ImportResult result;
  if (!StrictNumber(last_year_text) || !StrictNumber(this_year_text)) {
    result.failure.kind = ImportErrorKind::kYearNotNumber;
    return result;
  }
  const std::optional<std::string> last_name = DistributionFileName(last_year_text, group_text);
  const std::optional<std::string> this_name = DistributionFileName(this_year_text, group_text);
  if (!last_name || !this_name) {
    result.failure.kind = ImportErrorKind::kBadGroupText;
    return result;
  }
  // Both readers close their files when they go out of scope, on every path.
  const std::unique_ptr<FieldReader> last_file =
      OpenFromFolders(folders, *last_name, result.failure);
  if (!last_file) {
    result.failure.file = 1;
    return result;
  }
  const std::unique_ptr<FieldReader> this_file =
      OpenFromFolders(folders, *this_name, result.failure);
  if (!this_file) {
    result.failure.file = 2;
    return result;
  }
  result.failure = ImportFailure{};
  ScoreTables scratch = tables;
  if (auto failure = ImportDistributionFiles(*last_file, *this_file, scratch)) {
    result.failure = std::move(*failure);
    result.failure.file_name = result.failure.file == 1 ? *last_name : *this_name;
    return result;
  }
  tables = scratch;
  result.ok = true;
  result.top_scores = TopScoresOf(tables);
  return result;
}

}  // namespace tesselin
