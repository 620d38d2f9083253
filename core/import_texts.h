#pragma once

#include <string>

#include "core/score_tables.h"

namespace tesselin {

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
