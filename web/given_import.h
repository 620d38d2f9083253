#pragma once

#include <emscripten/val.h>

#include <filesystem>

#include "core/import.h"
#include "core/score_tables.h"

namespace tesselin::web {

// The import the first module made, made again by another of the page's
// modules (the class list's, the workbook's) in its own in-memory file
// system. `source` is what the first module's importSource() gives:
// {lastYear, thisYear, group, files: [{name, bytes}, ...]}, the three texts
// as they were given and both distribution files as they were read.
// Empties `data_folder`, writes the files into it and imports them with the
// three texts into `tables`, as the first module imported them. Returns the
// import's result: a file that cannot be written whole is left out, so that
// the import fails on it as on a missing file.
[[nodiscard]] ImportResult ImportGiven(const emscripten::val& source,
                                       const std::filesystem::path& data_folder,
                                       ScoreTables& tables);

}  // namespace tesselin::web
