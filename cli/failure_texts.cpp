/*
 * Words import failures in Traditional Chinese and prints error lines. ImportReasonText serves an
 * import of two years: it names the file and the folders, and leaves what went wrong inside a file
 * to ImportFailureText, which places the failing field by number, line, score and subject.
 * PrintError is independent of both; the flag set by SetJsonErrors decides whether its message
 * goes out as JSON on standard output or as plain text on standard error.
 */
#include "cli/failure_texts.h"

#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cli/encoding.h"
#include "cli/json_output.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin::cli {

namespace {

// Read at each PrintError, so a change affects only the errors printed after it.
bool json_errors = false;

}  // namespace

std::string OpenFailureCause(const ImportFailure& failure) {
  // With no system error to quote, the text says that the path is not a regular file.
  return failure.error ? failure.error.message() : std::string("不是一般檔案");
}

void SetJsonErrors(bool on) {
  json_errors = on;
}

void PrintError(std::string_view message) {
  if (json_errors) {
    // The ordered form keeps the keys as inserted, "ok" before "error".
    nlohmann::ordered_json error;
    error["ok"] = false;
    error["error"] = std::string(message);
    // The flush forces the write now, so that a full disk shows in the stream state tested next;
    // text still buffered would look like a success.
    std::cout << JsonLine(error) << '\n' << std::flush;
    if (std::cout) {
      return;
    }
    // Standard output itself failed (a full disk, a closed stream): the
    // failure is said where it can still be read.
  }
  std::cerr << message << '\n';
}

std::string ImportReasonText(const std::vector<std::filesystem::path>& folders,
                             std::string_view group, std::string_view last_year,
                             std::string_view this_year, const ImportFailure& failure) {
  // These two kinds concern the year or group text itself, so no file name is put in front.
  switch (failure.kind) {
    case ImportErrorKind::kYearNotNumber:
    case ImportErrorKind::kBadGroupText:
      return ImportFailureText(failure);
    default:
      break;
  }
  // A file number of 2 means this year's file; any other value is taken as last year's.
  const std::string_view year = failure.file == 2 ? this_year : last_year;
  const std::string file_name = DistributionFileName(year, group).value_or("");
  const std::string name = DisplayText(file_name);
  if (failure.kind == ImportErrorKind::kCannotSearch) {
    return "無法查看資料夾 " + DisplayText(PathToUtf8(failure.folder)) + " 中有沒有 " + name +
           "（" + failure.error.message() + "）";
  }
  if (failure.kind == ImportErrorKind::kCannotOpen) {
    // An empty folder means that no single folder is to blame, so all those searched are listed,
    // joined by "、".
    if (failure.folder.empty()) {
      std::string listed;
      for (const std::filesystem::path& folder : folders) {
        listed += (listed.empty() ? "" : "、") + DisplayText(PathToUtf8(folder));
      }
      return "找不到 " + name + "（資料夾 " + listed + "）";
    }
    return "無法開啟 " + name + "（資料夾 " + DisplayText(PathToUtf8(failure.folder)) + "）：" +
           OpenFailureCause(failure);
  }
  return name + " " + ImportFailureText(failure);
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
  // Fields count from 1. Without a field or a score nothing is added, and the callers' sentences
  // still read whole.
  if (failure.field < 1 || failure.score < 0) {
    return {};
  }
  // Field 137 gives (137 - 1) % 5 = 1, the second subject; without the subtraction each count
  // would be credited to the next subject.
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
      return "無法開啟檔案（" + OpenFailureCause(failure) + "）";
    case ImportErrorKind::kCannotSearch:
      return "無法查看資料夾 " + DisplayText(PathToUtf8(failure.folder)) + "（" +
             failure.error.message() + "）";
    case ImportErrorKind::kEndOfFile:
      // A file with no fields gets its own sentence, as there is no last field to name.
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
  // Reached only by a kind that none of the cases handles.
  return "無法匯入";
}

}  // namespace tesselin::cli
