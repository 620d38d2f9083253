#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/distribution_file.h"

namespace tesselin {

// The import's status as the window shows it beside 匯入資料: green after a
// successful import, red after a failed one.
inline constexpr std::string_view kImportSucceededStatus = "匯入成功";
inline constexpr std::string_view kImportFailedStatus = "匯入失敗";

// The message of every failed import, as the user sees it, and the title of
// every message box of the main window (the import's and a refused score's).
inline constexpr std::string_view kImportFailedMessage = "請輸入正確學群及年度";
inline constexpr std::string_view kMessageTitle = "提示訊息";

// "第 137 個欄位（第 28 行）": where a field lies in its file.
[[nodiscard]] std::string FieldPlaceText(std::int64_t field, std::int64_t line);

// "第 137 個欄位（第 28 行），即 73 分的英文人數": FieldPlaceText, then for a
// field of the 505 the import reads what it holds (RecordFieldOf).
[[nodiscard]] std::string FieldMeaningText(std::int64_t field, std::int64_t line);

// Why a file could not be opened (kCannotOpen): the system's text of its
// error, or "不是一般檔案" for an entry that is neither a file nor a folder.
[[nodiscard]] std::string OpenFailureCause(const ImportFailure& failure);

// Where and why one distribution file would not import, in Traditional
// Chinese: the field's number, its line, the score and subject its record
// holds, and the offending text (made safe to show), or that the file ends
// after N fields. `failure` comes from reading a single file from its start
// (ReadDistributionFile), so field numbers count from that file's start.
[[nodiscard]] std::string ImportFailureText(const ImportFailure& failure);

// Why an import failed, in one line: ImportFailureText alone for a failure
// before any file (a year that is not a number, a group text that no file
// name may hold); otherwise the name of the file it failed on, made safe to
// show, then "：無法匯入，" and ImportFailureText, as check says it of that
// file.
[[nodiscard]] std::string ImportFailureLine(const ImportFailure& failure);

}  // namespace tesselin
