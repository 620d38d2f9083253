#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/score_tables.h"
#include "core/subjects.h"

namespace tesselin {

// Each subject's top score of one year as a number, right after an import,
// in subject order: the imported top score, or 0 for a table that has none
// (its box is left empty, and an empty text reads 0).
[[nodiscard]] std::array<double, kSubjectCount> TopScoreValues(const TopScores& top_scores,
                                                               ExamYear year);

// Everything one candidate's conversion gives, as numbers: what ConvertRanks
// and ConvertGradePoints give for the same scores and tops, the grade
// points of the bounds as the cells show them (a bound not found as 0).
struct CandidateResult : RankConversionResult, GradePointResult {};

// A candidate's result, or the first subject whose raw score is outside the
// valid range.
struct CandidateOutcome {
  std::optional<CandidateResult> result;
  std::optional<RawScoreOutOfRange> out_of_range;
};

// The whole conversion of one group and two years, computed once: the rank
// equivalents of every table index (0 to 101), the grade point of every
// bound that can come out of them, and the grade-point steps of this year's
// top score. Each conversion then costs a few table look-ups and gives
// exactly what ConvertRanks and ConvertGradePoints give.
class EquivalenceTable {
 public:
  // `last_tops` and `this_tops` are each year's top score of every subject
  // (subject order), as TopScoreValues gives them after an import.
  EquivalenceTable(const ScoreTables& tables, const std::array<double, kSubjectCount>& last_tops,
                   const std::array<double, kSubjectCount>& this_tops);
  // The table of an import: each year's top scores as the import gave them,
  // through TopScoreValues.
  EquivalenceTable(const ScoreTables& tables, const TopScores& top_scores);

  // The bounds of one subject for a valid raw score (IsValidRawScore), as
  // BoundsOf gives them. A score outside the valid range gives two bounds
  // not found.
  [[nodiscard]] ScoreBounds Bounds(Subject subject, double score) const;

  // This year's grade point of a valid raw score of one subject, as
  // FindGradePoint(this year's top, score) gives it (nullopt: no band).
  [[nodiscard]] std::optional<int> ThisYearGradePoint(Subject subject, double score) const;

  // The five raw scores (subject order) converted as one candidate. Fails,
  // looking nothing up, with the first subject whose score is outside the
  // valid range.
  [[nodiscard]] CandidateOutcome Convert(const std::array<double, kSubjectCount>& raw_scores) const;

 private:
  struct SubjectData {
    // The shown grade point (1 where no band) of the lower bound and of the
    // upper bound that index i gives.
    std::array<int, kTableSize> lower_grade_point{};
    std::array<int, kTableSize> upper_grade_point{};
    std::vector<GradePointStep> this_year_steps;
    // For each table index i, the step that holds i - 0.5, the least score
    // whose index can be i: a look-up starts there and moves up a step or two.
    std::array<std::uint8_t, kTableSize> first_step{};
  };
  // This year's grade point of a valid raw score whose table index is
  // `index`.
  static std::optional<int> StepGradePoint(const SubjectData& data, std::size_t index,
                                           double score);
  RankEquivalents equivalents_;
  std::array<SubjectData, kSubjectCount> subjects_{};
};

// One whole score of this year in the whole table: the last-year bounds the
// window shows for it (0 where not found, as the cells show) and its grade
// point against this year's top score (nullopt: no band).
struct EquivalenceRow {
  int score = 0;
  std::array<int, kSubjectCount> lower{};
  std::array<int, kSubjectCount> upper{};
  std::array<std::optional<int>, kSubjectCount> grade_point{};
};

// The rows of every whole score of this year, from 100 down to 0.
using EquivalenceRows = std::array<EquivalenceRow, kTopPossibleScore + 1>;
[[nodiscard]] EquivalenceRows EquivalenceRowsOf(const EquivalenceTable& table);

// The title of the whole table: "範例群　分數對照表：今年 115 學年度 → 去年
// 114 學年度", from the group as typed and the year parts of the file names.
[[nodiscard]] std::string EquivalenceTitle(std::string_view group, std::string_view last_year_part,
                                           std::string_view this_year_part);

// The name of the whole table's CSV file: "分數對照表-範例群-115-114.csv",
// from the group as typed and the year parts, this year's first.
[[nodiscard]] std::string EquivalenceCsvName(std::string_view group,
                                             std::string_view last_year_part,
                                             std::string_view this_year_part);

// The caption of the scores' column, the line under the title, and the
// three columns of each subject.
inline constexpr char kEquivalenceScoreCaption[] = "分數";
inline constexpr char kEquivalenceNote[] =
    "下限、上限：去年同名次的分數（找不到時為 0）；級分：今年的級分（無級距時為 -）";
inline constexpr std::array<const char*, 3> kEquivalenceColumnCaptions = {"下限", "上限", "級分"};

// The whole table as CSV, as Excel reads it: UTF-8 with a byte-order mark,
// CRLF line ends, a header line ("分數", then "國文下限", "國文上限",
// "國文級分", … for each subject), one line per row; a grade point without
// a band is an empty cell.
[[nodiscard]] std::string EquivalenceCsv(const EquivalenceRows& rows);

}  // namespace tesselin
