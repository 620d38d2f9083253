#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/score_tables.h"

namespace tesselin::cli {

// Writes one line to standard error.
void PrintError(std::string_view message);

// Why an import failed, in Traditional Chinese, for the text after the
// import's message: "找不到 115學年度原始成績(範例群).txt（資料夾 …）", or the file's
// name and where it goes wrong, as `check` says it.
[[nodiscard]] std::string ImportReasonText(const std::filesystem::path& folder,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year,
                                           const ImportFailure& failure);

// Where and why one distribution file would not import, in Traditional
// Chinese: the field's number, its line, the score and subject its record
// holds, and the offending text, or that the file ends after N fields.
// `failure` comes from reading a single file from its start
// (ReadDistributionFile), so field numbers count from that file's start.
[[nodiscard]] std::string ImportFailureText(const ImportFailure& failure);

}  // namespace tesselin::cli
