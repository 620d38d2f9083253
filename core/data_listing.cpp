#include "core/data_listing.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "core/score_tables.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"

namespace tesselin {
namespace {

constexpr std::string_view kMiddle = "學年度原始成績(";
constexpr std::string_view kEnd = ").txt";

std::optional<DataFile> AsDataFile(const std::filesystem::path& path) {
  const std::string name = PathToUtf8(path.filename());
  const std::size_t middle = name.find(kMiddle);
  if (middle == std::string::npos || !name.ends_with(kEnd) ||
      middle + kMiddle.size() > name.size() - kEnd.size()) {
    return std::nullopt;
  }
  DataFile file;
  file.year_part = name.substr(0, middle);
  file.group =
      name.substr(middle + kMiddle.size(), name.size() - kEnd.size() - middle - kMiddle.size());
  if (DistributionFileName(file.year_part, file.group) != name) {
    return std::nullopt;
  }
  file.path = path;
  return file;
}

}  // namespace

std::optional<std::vector<DataFile>> ListDataFiles(const std::filesystem::path& folder,
                                                   std::error_code& error) {
  error.clear();
  std::filesystem::directory_iterator it(folder, error);
  if (error) {
    return std::nullopt;
  }
  std::vector<DataFile> files;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) {
      return std::nullopt;
    }
    std::error_code status_error;
    if (!it->is_regular_file(status_error)) {
      continue;
    }
    if (std::optional<DataFile> file = AsDataFile(it->path())) {
      files.push_back(*file);
    }
  }
  if (error) {
    return std::nullopt;
  }
  std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) {
    if (a.group != b.group) {
      return a.group < b.group;
    }
    const double year_a = StrictNumber(a.year_part).value_or(0);
    const double year_b = StrictNumber(b.year_part).value_or(0);
    return year_a != year_b ? year_a < year_b : a.year_part < b.year_part;
  });
  return files;
}

}  // namespace tesselin
