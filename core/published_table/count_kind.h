#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/published_table.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin::published_table {

// Whether a column holds counts per score or cumulative counts, when its
// header does not say, and the turning of cumulative counts into counts per
// score.

// The counts of one subject as one table gives them.
struct SubjectColumn {
  std::optional<Subject> subject;  // nullopt: the table names none
  std::array<double, kRecordCount> values{};
  CountKind kind = CountKind::kUnknown;
  std::string label;
};

struct TableCounts {
  std::vector<SubjectColumn> subjects;
  std::array<std::int64_t, kRecordCount> lines{};  // the line of each score
  std::array<bool, kRecordCount> seen{};
};

// The caption of a table's subject ("國文"), empty where the table names none.
[[nodiscard]] std::string SubjectText(const std::optional<Subject>& subject);

// Turns one subject's column of `counts` (read from `table`) into counts per
// score. A column whose header does not say what it counts takes `declared`;
// a column that neither says nor is declared is read as counts per score
// when some score holds more than score 0 does and the column falls at three
// scores at least from 100 down to 0, and is refused otherwise. Refuses a
// cumulative column that falls and a total above 2^53. Returns the problem,
// if any.
[[nodiscard]] std::optional<TableProblem> ResolveKind(const PublishedTable& table,
                                                      const TableCounts& counts,
                                                      SubjectColumn& column, CountKind declared);

}  // namespace tesselin::published_table
