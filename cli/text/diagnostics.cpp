/*
 * Delivers error messages and words the reason an import failed. One switch for the whole process
 * chooses between plain text and JSON, and PrintFailure follows it because it goes through
 * PrintError. ImportReasonText only builds text and prints nothing.
 */
#include "cli/text/diagnostics.h"

#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cli/text/json_output.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/text_encoding.h"
#include "runtime/utf8.h"

namespace tesselin::cli {

namespace {

// Until SetJsonErrors is called, errors go out as plain text.
bool json_errors = false;

}  // namespace

void SetJsonErrors(bool on) {
  json_errors = on;
}

void PrintError(std::string_view message) {
  if (json_errors) {
    nlohmann::ordered_json error;
    error["ok"] = false;
    error["error"] = std::string(message);
    // The flush forces the write, so that the stream state tested next shows whether it succeeded.
    std::cout << JsonLine(error) << '\n' << std::flush;
    if (std::cout) {
      return;
    }
    // Standard output itself failed (a full disk, a closed stream): the
    // failure is said where it can still be read.
  }
  std::cerr << message << '\n';
}

void PrintFailure(const std::string& failure) {
  if (!failure.empty()) {
    PrintError(failure);
  }
}

std::string ImportReasonText(const std::vector<std::filesystem::path>& folders,
                             std::string_view group, std::string_view last_year,
                             std::string_view this_year, const ImportFailure& failure) {
  // These two kinds return before a file name is built, since the name would be made from the very
  // texts that are at fault.
  switch (failure.kind) {
    case ImportErrorKind::kYearNotNumber:
    case ImportErrorKind::kBadGroupText:
      return ImportFailureText(failure);
    default:
      break;
  }
  // File 2 is this year's; any other number is taken as last year's.
  const std::string_view year = failure.file == 2 ? this_year : last_year;
  const std::string file_name = DistributionFileName(year, group).value_or("");
  const std::string name = DisplayText(file_name);
  if (failure.kind == ImportErrorKind::kCannotSearch) {
    return "無法查看資料夾 " + DisplayText(PathToUtf8(failure.folder)) + " 中有沒有 " + name +
           "（" + failure.error.message() + "）";
  }
  if (failure.kind == ImportErrorKind::kCannotOpen) {
    // An empty folder means that no folder held the file, so each one searched is listed;
    // otherwise the file was found in that folder but did not open.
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

}  // namespace tesselin::cli
