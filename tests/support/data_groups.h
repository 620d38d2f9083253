#pragma once

#include <ostream>
#include <string>
#include <vector>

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

}  // namespace tesselin::testing
