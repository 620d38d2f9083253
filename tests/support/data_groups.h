#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/import.h"
#include "core/score_tables.h"
#include "runtime/paths.h"

namespace tesselin::testing {

// One group and two years of distribution files to convert with: a test
// case's name, the folder of the files, the group and the two years as
// typed.
struct DataGroup {
  std::string name;
  std::string folder;
  std::string group;
  std::string last;
  std::string now;
};

inline void PrintTo(const DataGroup& data_group, std::ostream* out) {
  *out << data_group.name;
}

// The groups every conversion is checked on: the samples (in `samples`),
// and the rank, import and grade-point examples of tests/fixtures (in
// `fixtures`).
inline std::vector<DataGroup> CheckedGroups(const std::string& samples,
                                            const std::string& fixtures) {
  return {{"sample", samples, "範例群", "114", "115"},
          {"rank_example", fixtures, "例題群", "1", "2"},
          {"import_example", fixtures, "匯入例題群", "1", "2"},
          {"grade_point_example", fixtures, "級分例題群", "1", "2"}};
}

// A group's tables and top scores, imported as every command imports them;
// `ok` false (and every table 0) when the import failed.
struct ImportedGroup {
  bool ok = false;
  ScoreTables tables;
  TopScores top_scores{};
};

inline ImportedGroup ImportGroup(const DataGroup& data_group) {
  ImportedGroup imported;
  const ImportResult result = ImportTables(PathFromUtf8(data_group.folder), data_group.last,
                                           data_group.now, data_group.group, imported.tables);
  imported.ok = result.ok;
  imported.top_scores = result.top_scores;
  return imported;
}

}  // namespace tesselin::testing
