#include "core/import_texts.h"

#include <cstdint>

#include "core/subjects.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin {

namespace {

// "第 137 個欄位（第 28 行）", where a failure lies in its file.
std::string FieldPlace(const ImportFailure& failure) {
  return "第 " + WholeToText(failure.field) + " 個欄位（第 " + WholeToText(failure.line) + " 行）";
}

// "73 分的英文人數", what the failing field holds. Fields are read in
// records of five from the start of the file, so the field number tells the
// subject.
std::string FieldMeaning(const ImportFailure& failure) {
  if (failure.field < 1 || failure.score < 0) {
    return {};
  }
  const auto subject = kSubjects[static_cast<std::size_t>((failure.field - 1) % kSubjectCount)];
  return "，即 " + WholeToText(failure.score) + " 分的" + std::string(SubjectCaption(subject)) +
         "人數";
}

}  // namespace

std::string OpenFailureCause(const ImportFailure& failure) {
  return failure.error ? failure.error.message() : std::string("不是一般檔案");
}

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
  return "無法匯入";
}

std::string ImportFailureLine(const ImportFailure& failure) {
  if (failure.file == 0 || failure.file_name.empty()) {
    return ImportFailureText(failure);
  }
  return DisplayText(failure.file_name) + "：無法匯入，" + ImportFailureText(failure);
}

}  // namespace tesselin
