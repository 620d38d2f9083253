#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/import_texts.h"
#include "core/score_tables.h"

namespace tesselin::cli {

// Writes one line to standard error; once JSON errors are on, one JSON
// object {"ok":false,"error":message} on a line of standard output instead,
// unless standard output cannot be written: then the line on standard error.
void PrintError(std::string_view message);

// PrintError(failure) unless `failure` is empty, as the failure text of an
// output is after a closed pipe, which is not reported.
void PrintFailure(const std::string& failure);

// Turns JSON errors on or off for every later PrintError: on for a command
// line that asks for JSON output.
void SetJsonErrors(bool on);

// Why an import from `folders` failed, in Traditional Chinese, for the text
// after the import's message: "找不到 115學年度原始成績(範例群).txt（資料夾 …、…）"
// naming every folder looked in, "無法開啟 …（資料夾 …）：Permission denied"
// naming the one that holds it and why, "無法查看資料夾 … 中有沒有 …（…）" for a
// folder that could not be searched, or the file's name and where it goes
// wrong, as `check` says it.
[[nodiscard]] std::string ImportReasonText(const std::vector<std::filesystem::path>& folders,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year,
                                           const ImportFailure& failure);

}  // namespace tesselin::cli
