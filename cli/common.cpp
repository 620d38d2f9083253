#include "cli/common.h"

#include <iostream>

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

std::optional<std::array<double, kSubjectCount>> ParseFiveNumbers(std::string_view text) {
  std::array<double, kSubjectCount> values{};
  std::size_t k = 0;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    if (k == kSubjectCount) {
      return std::nullopt;
    }
    const std::optional<double> value = StrictNumber(piece);
    if (!value) {
      return std::nullopt;
    }
    values[k++] = *value;
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  if (k != kSubjectCount) {
    return std::nullopt;
  }
  return values;
}

void PrintError(std::string_view message) {
  std::cerr << message << '\n';
}

std::optional<ImportedData> ImportOrReport(const std::filesystem::path& folder,
                                           std::string_view group, std::string_view last_year,
                                           std::string_view this_year) {
  ImportedData data;
  const ImportResult result = ImportAction(folder, last_year, this_year, group, data.tables);
  if (!result.ok) {
    PrintError(kImportFailedMessage);
    return std::nullopt;
  }
  data.top_scores = result.top_scores;
  data.last_year_part = YearPart(last_year).value_or("");
  data.this_year_part = YearPart(this_year).value_or("");
  return data;
}

}  // namespace tesselin::cli
