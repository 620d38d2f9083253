#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "core/subjects.h"

namespace tesselin {

// Scores run from 0 to 100; a table has one entry more, so that entry s + 1
// can be read for every score s.
inline constexpr int kTopPossibleScore = 100;
inline constexpr std::size_t kTableSize = 102;
inline constexpr std::size_t kRecordCount = 101;

// Entry i (0 to 100) is the number of examinees who scored i or more. Entry
// 101 is never written and stays 0.
using CumulativeTable = std::array<double, kTableSize>;

// The five tables of one year, in subject order.
using YearTables = std::array<CumulativeTable, kSubjectCount>;

// The ten cumulative tables, one per year and subject; every entry starts 0.
class ScoreTables {
 public:
  [[nodiscard]] const CumulativeTable& Table(ExamYear year, Subject subject) const {
    return tables_[Index(year)][Index(subject)];
  }
  CumulativeTable& Table(ExamYear year, Subject subject) {
    return tables_[Index(year)][Index(subject)];
  }
  [[nodiscard]] const YearTables& Year(ExamYear year) const { return tables_[Index(year)]; }
  YearTables& Year(ExamYear year) { return tables_[Index(year)]; }

  friend bool operator==(const ScoreTables&, const ScoreTables&) = default;

 private:
  std::array<YearTables, kYearCount> tables_{};
};

// The top score of each table: for each year and subject, in subject order;
// nullopt for a table whose entries are all 0.
using TopScores = std::array<std::array<std::optional<int>, kSubjectCount>, kYearCount>;

// The highest score 0 to 100 whose entry is not 0, or nullopt when there is
// none.
[[nodiscard]] std::optional<int> TopScore(const CumulativeTable& table);

// The top scores of all ten tables.
[[nodiscard]] TopScores TopScoresOf(const ScoreTables& tables);

}  // namespace tesselin
