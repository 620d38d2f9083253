/*
 * Supplies the commands with parsed options, imported tables, error messages and JSON text.
 * ImportOrReport is the main path: it runs ImportAction and, on failure, prints a fixed message
 * followed by the reason from ImportReasonText. That function names the file and leaves errors
 * inside it to ImportFailureText. Text quoted from the user or from a data file passes through
 * DisplayText before it enters these messages.
 */
#include "cli/common.h"

#include "cli/data_listing.h"

#include <cmath>
#include <iostream>

#include "cli/encoding.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin::cli {

std::filesystem::path DataFolder(const std::string& data_dir) {
  if (!data_dir.empty()) {
    return PathFromUtf8(data_dir);
  }
  if (std::optional<std::filesystem::path> folder = ProgramFolder()) {
    return *folder;
  }
  return std::filesystem::path(".");
}

std::optional<std::array<std::string, kSubjectCount>> FiveNumberTexts(std::string_view text) {
  std::array<std::string, kSubjectCount> pieces;
  std::size_t k = 0;
  for (;;) {
    const std::size_t comma = text.find(',');
    // When no comma is left, substr(0, npos) takes the whole remainder, so the last piece needs no
    // special case. For "87,92" the first pass stores "87" and drops three characters, and the
    // second stores "92".
    const std::string_view piece = text.substr(0, comma);
    // Testing k first makes a sixth piece fail here, before it could be stored outside the array.
    if (k == kSubjectCount || !StrictNumber(piece)) {
      return std::nullopt;
    }
    pieces[k++] = std::string(piece);
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  if (k != kSubjectCount) {
    return std::nullopt;
  }
  return pieces;
}

std::optional<std::array<double, kSubjectCount>> ParseFiveNumbers(std::string_view text) {
  const std::optional<std::array<std::string, kSubjectCount>> pieces = FiveNumberTexts(text);
  if (!pieces) {
    return std::nullopt;
  }
  std::array<double, kSubjectCount> values{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    // The same StrictNumber test has already passed for each piece, so value() holds a number.
    values[k] = StrictNumber((*pieces)[k]).value();
  }
  return values;
}

CLI::Validator FiveNumbersValidator(const std::string& what, const std::string& example) {
  return CLI::Validator(
      [what, example](std::string& value) -> std::string {
        if (FiveNumberTexts(value)) {
          return {};
        }
        return "需要五科的" + what +
               "：依國文、英文、數學、專一、專二的順序，以逗號分隔的五個數字（例如 " + example +
               "），而不是「" + DisplayText(value) + "」";
      },
      "N1,N2,N3,N4,N5");
}

// CLI11 keeps references to the four strings and fills them during parsing, so they must outlive
// `command`'s parse.
void AddImportOptions(CLI::App& command, std::string& group, std::string& last_year,
                      std::string& this_year, std::string& data_dir) {
  command.add_option("--group", group, "學群，資料檔名中的學群名稱（例如 商管群）")->required();
  command.add_option("--last", last_year, "去年的學年度（例如 114）")->required();
  command.add_option("--this", this_year, "今年的學年度（例如 115）")->required();
  command.add_option("--data-dir", data_dir, "資料檔所在的資料夾（預設：本程式所在的資料夾）");
}

void PrintError(std::string_view message) {
  std::cerr << message << '\n';
}

std::vector<std::string> DataFilePaths(const std::filesystem::path& folder, std::string_view group,
                                       std::string_view last_year, std::string_view this_year) {
  std::vector<std::string> paths;
  for (const std::string_view year : {last_year, this_year}) {
    // A year that gives no file name is skipped, so the result holds zero to two paths, last
    // year's before this year's.
    if (const std::optional<std::string> name = DistributionFileName(year, group)) {
      paths.push_back(PathToUtf8(folder / PathFromUtf8(*name)));
    }
  }
  return paths;
}

std::string ImportReasonText(const std::filesystem::path& folder, std::string_view group,
                             std::string_view last_year, std::string_view this_year,
                             const ImportFailure& failure) {
  switch (failure.kind) {
    // These two failures concern the typed year or group rather than a file, so the text is
    // returned without a file name or folder.
    case ImportErrorKind::kYearNotNumber:
    case ImportErrorKind::kBadGroupText:
      return ImportFailureText(failure);
    default:
      break;
  }
  // File 2 is this year's; any other number is taken as last year's.
  const std::string_view year = failure.file == 2 ? this_year : last_year;
  const std::string name = DisplayText(DistributionFileName(year, group).value_or(""));
  const std::string folder_text = "（資料夾 " + DisplayText(PathToUtf8(folder)) + "）";
  if (failure.kind == ImportErrorKind::kCannotOpen) {
    std::error_code error;
    const std::filesystem::path path =
        folder / PathFromUtf8(DistributionFileName(year, group).value_or(""));
    // The overload with an error_code does not throw. If the lookup itself fails it returns false,
    // and the file is reported as not found.
    if (!std::filesystem::exists(path, error)) {
      return "找不到 " + name + folder_text;
    }
    return "無法開啟 " + name + folder_text;
  }
  return name + " " + ImportFailureText(failure);
}

std::optional<ImportedData> ImportOrReport(const std::filesystem::path& folder,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year) {
  ImportedData data;
  // ImportAction fills data.tables in place; on failure the partly filled `data` is dropped and
  // the caller gets nullopt.
  const ImportResult result = ImportAction(folder, last_year, this_year, group, data.tables);
  if (!result.ok) {
    PrintError(std::string(kImportFailedMessage) + "：" +
               ImportReasonText(folder, group, last_year, this_year, result.failure));
    // The hint is printed as a line of its own after the reason, and only when there is one.
    if (const std::string hint = MissingFileHint(folder, group, last_year, this_year);
        !hint.empty()) {
      PrintError(hint);
    }
    return std::nullopt;
  }
  data.top_scores = result.top_scores;
  data.last_year_part = YearPart(last_year).value_or("");
  data.this_year_part = YearPart(this_year).value_or("");
  return data;
}

namespace {

// "第 137 個欄位（第 28 行）", where a failure lies in its file.
std::string FieldPlace(const ImportFailure& failure) {
  return "第 " + WholeToText(failure.field) + " 個欄位（第 " + WholeToText(failure.line) + " 行）";
}

// "73 分的英文人數", what the failing field holds. Fields are read in
// records of five from the start of the file, so the field number tells the
// subject.
std::string FieldMeaning(const ImportFailure& failure) {
  // Without a field number or a score there is nothing to describe, and the empty result lets the
  // caller's sentence run on. The test also keeps field - 1 from going negative in the index
  // below.
  if (failure.field < 1 || failure.score < 0) {
    return {};
  }
  // For field 137, (137 - 1) % 5 is 1, the second subject. The 27 full records before it cover the
  // scores from 100 down to 74, which puts the field in the record for 73.
  const auto subject = kSubjects[static_cast<std::size_t>((failure.field - 1) % kSubjectCount)];
  return "，即 " + WholeToText(failure.score) + " 分的" + std::string(SubjectCaption(subject)) +
         "人數";
}

}  // namespace

std::string ImportFailureText(const ImportFailure& failure) {
  switch (failure.kind) {
    case ImportErrorKind::kYearNotNumber:
      return "年度不是數字";
    case ImportErrorKind::kBadGroupText:
      return "學群名稱含有不能用在檔名中的字元";
    case ImportErrorKind::kCannotOpen:
      return "無法開啟檔案（檔案不存在、無法讀取，或不是一般檔案）";
    case ImportErrorKind::kEndOfFile:
      // An empty file gets its own sentence, since "ends after field 0" would tell the reader
      // little.
      if (failure.fields_read == 0) {
        return "檔案中沒有任何欄位，資料檔需要 " +
               WholeToText(static_cast<std::int64_t>(kFieldsPerFile)) +
               " 個欄位（100 分到 0 分，每個分數 5 科）";
      }
      return "檔案在第 " + WholeToText(failure.fields_read) + " 個欄位之後就結束了，資料檔需要 " +
             WholeToText(static_cast<std::int64_t>(kFieldsPerFile)) +
             " 個欄位（100 分到 0 分，每個分數 5 科）";
    case ImportErrorKind::kNotANumber:
      return FieldPlace(failure) + FieldMeaning(failure) + "，「" + DisplayText(failure.text) +
             "」不是數字";
    case ImportErrorKind::kFieldTooLong:
      return FieldPlace(failure) + FieldMeaning(failure) + "，欄位超過 " +
             WholeToText(static_cast<std::int64_t>(kMaxFieldBytes)) + " 個位元組，開頭是「" +
             DisplayText(failure.text) + "」";
    case ImportErrorKind::kReadError:
      return "讀取" + FieldPlace(failure) + "時發生讀取錯誤";
    case ImportErrorKind::kBadEncoding:
      return FieldPlace(failure) + "有無效的 UTF-16 字元";
    case ImportErrorKind::kOverflow:
      return FieldPlace(failure) + FieldMeaning(failure) + "，「" + DisplayText(failure.text) +
             "」使累計人數超出數值範圍";
  }
  // Reached only for a kind that has no case above.
  return "無法匯入";
}

nlohmann::ordered_json JsonNumber(double value) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  // This test must come before the cast below, because converting NaN or an infinity to an integer
  // is undefined behaviour.
  if (!std::isfinite(value)) {
    return nullptr;
  }
  // Within 2^53 a whole double converts to int64_t exactly and cannot overflow. 429.0 becomes 429,
  // while 87.5 fails the floor test and stays a float.
  if (value == std::floor(value) && std::fabs(value) <= kExactLimit) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

std::string JsonLine(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string DisplayText(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      // Newline, tab and escape all lie below 0x20, so quoted text cannot break the message's line
      // or start an escape sequence with that byte.
      if (lead < 0x20 || lead == 0x7F) {
        out += kReplacement;
      } else {
        out.push_back(static_cast<char>(lead));
      }
      ++i;
      continue;
    }
    // A length of 0 marks an invalid sequence. Only its first byte is then replaced and skipped,
    // so reading resumes at the next byte and a valid character right after a bad one is kept.
    const std::size_t length = Utf8SequenceLength(text, i);
    const bool valid = length != 0;
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

}  // namespace tesselin::cli
