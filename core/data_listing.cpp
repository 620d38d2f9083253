/*
 * Lists the distribution files of a folder and tells of each whether it would import. A listing
 * takes the files whose names DataFileNamed accepts and sorts them. ImportProblem and
 * ReportDataFile both run the import through ImportInto, so their verdicts come about in the same
 * way, and the tables it fills are local to each call.
 */
#include "core/data_listing.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <system_error>

#include "core/distribution_file.h"
#include "core/import_texts.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"

namespace tesselin {
namespace {

std::optional<DataFile> AsDataFile(const std::filesystem::path& path) {
  std::optional<DataFile> file = DataFileNamed(PathToUtf8(path.filename()));
  if (file) {
    file->path = path;
  }
  return file;
}

}  // namespace

FolderFiles ListDataFiles(const std::filesystem::path& folder) {
  FolderFiles found;
  std::error_code& error = found.error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) {
    return found;
  }
  std::vector<DataFile>& files = found.files;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) {
      files.clear();
      return found;
    }
    // Kept apart from `error`, so that an entry whose status cannot be read is skipped without
    // failing the whole listing.
    std::error_code status_error;
    if (!it->is_regular_file(status_error)) {
      continue;
    }
    if (std::optional<DataFile> file = AsDataFile(it->path())) {
      files.push_back(*file);
    }
  }
  // An iterator that fails to advance becomes equal to the end iterator, so the loop stops as if
  // the folder were done. Without this test, a list cut short would pass for a whole one.
  if (error) {
    files.clear();
    return found;
  }
  std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) {
    if (a.group != b.group) {
      return a.group < b.group;
    }
    // Years compare as numbers, so 99 comes before 114, which byte order would put first.
    const double year_a = StrictNumber(a.year_part).value_or(0);
    const double year_b = StrictNumber(b.year_part).value_or(0);
    return year_a != year_b ? year_a < year_b : a.year_part < b.year_part;
  });
  found.ok = true;
  return found;
}

namespace {

// Imports the file at `path` into `tables`, as the import reads each of its
// files: why it would not import, or nullopt. `opened` tells whether it could
// be opened at all.
std::optional<std::string> ImportInto(const std::filesystem::path& path, YearTables& tables,
                                      bool& opened) {
  ImportFailure cannot_open;
  FieldReader::Opened open = FieldReader::OpenSayingWhy(path);
  cannot_open.error = open.error;
  const std::unique_ptr<FieldReader> reader = std::move(open.reader);
  opened = reader != nullptr;
  if (!reader) {
    return ImportFailureText(cannot_open);
  }
  if (const std::optional<ImportFailure> failure = ReadDistributionFile(*reader, tables)) {
    return ImportFailureText(*failure);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ImportProblem(const DataFile& file) {
  // Must start zeroed: the record of the top score adds the entry above it, which no record
  // writes.
  YearTables tables{};
  bool opened = false;
  return ImportInto(file.path, tables, opened);
}

DataFileReport ReportDataFile(const DataFile& file) {
  DataFileReport report;
  YearTables tables{};
  bool opened = false;
  report.problem = ImportInto(file.path, tables, opened);
  if (!opened) {
    return report;
  }
  // The warnings read the file from its start again, on their own reader.
  const std::unique_ptr<FieldReader> again = FieldReader::Open(file.path);
  if (again) {
    // After a failed import the tables may be filled only in part, so they are withheld.
    report.warnings = FileWarnings(*again, report.problem ? nullptr : &tables);
  }
  return report;
}

std::string DataFileLine(const DataFile& file, const std::optional<std::string>& problem) {
  return DisplayText(file.group) + ' ' + file.year_part + " 學年度：" +
         (problem ? "無法匯入，" + *problem : std::string("可以匯入"));
}

}  // namespace tesselin
