/*
 * Builds the Traditional Chinese sentences that tell the user why an import failed. The functions
 * nest: ImportFailureLine puts the file name before ImportFailureText, which picks a sentence by
 * the failure's kind and takes the field's position and meaning from FieldMeaningText or
 * FieldPlaceText. File names, folders and quoted field text pass through DisplayText before they
 * are joined in.
 */
#include "core/import_texts.h"

#include <cstdint>
#include <optional>

#include "core/subjects.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin {

std::string FieldPlaceText(std::int64_t field, std::int64_t line) {
  return "第 " + WholeToText(field) + " 個欄位（第 " + WholeToText(line) + " 行）";
}

std::string FieldMeaningText(std::int64_t field, std::int64_t line) {
  std::string text = FieldPlaceText(field, line);
  // A field that RecordFieldOf does not know keeps its place alone. Field 137 follows 27 full
  // scores of five subjects, so it holds 100 - 27 = 73, second subject.
  if (const std::optional<RecordField> holds = RecordFieldOf(field)) {
    text += "，即 " + WholeToText(holds->score) + " 分的" +
            std::string(SubjectCaption(holds->subject)) + "人數";
  }
  return text;
}

std::string OpenFailureCause(const ImportFailure& failure) {
  // An error code of zero tests false, which leaves no system text to show.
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
      // Without this case an empty file would be said to end after field 0.
      if (failure.fields_read == 0) {
        return "檔案中沒有任何欄位，資料檔需要 " + WholeToText(kFieldsPerFile) +
               " 個欄位（100 分到 0 分，每個分數 5 科）";
      }
      return "檔案在第 " + WholeToText(failure.fields_read) + " 個欄位之後就結束了，資料檔需要 " +
             WholeToText(kFieldsPerFile) + " 個欄位（100 分到 0 分，每個分數 5 科）";
    case ImportErrorKind::kNotANumber:
      return FieldMeaningText(failure.field, failure.line) + "，「" + DisplayText(failure.text) +
             "」不是數字";
    case ImportErrorKind::kFieldTooLong:
      return FieldMeaningText(failure.field, failure.line) + "，欄位超過 " +
             WholeToText(static_cast<std::int64_t>(kMaxFieldBytes)) + " 個位元組，開頭是「" +
             DisplayText(failure.text) + "」";
    case ImportErrorKind::kReadError:
      return "讀取" + FieldPlaceText(failure.field, failure.line) + "時發生讀取錯誤";
    case ImportErrorKind::kBadEncoding:
      return FieldPlaceText(failure.field, failure.line) + "有無效的 UTF-16 字元";
    case ImportErrorKind::kOverflow:
      return FieldMeaningText(failure.field, failure.line) + "，「" + DisplayText(failure.text) +
             "」使累計人數超出數值範圍";
  }
  // Reached only when the kind matches no case above.
  return "無法匯入";
}

std::string ImportFailureLine(const ImportFailure& failure) {
  // Files count from 1, so 0 means that the failure belongs to no file.
  if (failure.file == 0 || failure.file_name.empty()) {
    return ImportFailureText(failure);
  }
  return DisplayText(failure.file_name) + "：無法匯入，" + ImportFailureText(failure);
}

}  // namespace tesselin
