/*
 * Turns two years' score tables and top scores into a lookup table that converts raw scores, and
 * writes that table out as rows, a title, a file name and CSV text. The constructor does the
 * costly work once: it fills, per subject and table index, the grade points of the bounds and a
 * starting step for this year's grade points. Convert, Bounds and ThisYearGradePoint then only
 * read that data. EquivalenceRowsOf queries the finished table for each whole score, and
 * EquivalenceCsv formats those rows without looking anything up again.
 */
#include "core/equivalence_table.h"

#include <algorithm>

#include "core/csv_io.h"
#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {

std::array<double, kSubjectCount> TopScoreValues(const TopScores& top_scores, ExamYear year) {
  std::array<double, kSubjectCount> values{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    values[k] = top_scores[Index(year)][k].value_or(0);
  }
  return values;
}

// Last year's tops come first and this year's second. Both arguments have the same type, so
// swapping them would still compile.
EquivalenceTable::EquivalenceTable(const ScoreTables& tables, const TopScores& top_scores)
    : EquivalenceTable(tables, TopScoreValues(top_scores, ExamYear::LastYear),
                       TopScoreValues(top_scores, ExamYear::ThisYear)) {}

EquivalenceTable::EquivalenceTable(const ScoreTables& tables,
                                   const std::array<double, kSubjectCount>& last_tops,
                                   const std::array<double, kSubjectCount>& this_tops)
    : equivalents_(tables) {
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    SubjectData& data = subjects_[k];
    for (std::size_t i = 0; i < kTableSize; ++i) {
      // The lower bound a score reads at index i, and the upper bound, as
      // their cells show them (0 where not found) and read back: a whole
      // number reads back as itself.
      const std::optional<int>& equivalent = equivalents_.At(subject, i);
      // The same entry stands in for both bounds because a candidate's lower and upper index may
      // differ. Convert later picks the lower grade point at one index and the upper at the other.
      const ScoreBounds read_at_i = BoundsFrom(equivalent, equivalent);
      // Bounds are last-year scores, so they are graded against last year's top; only the steps
      // below use this year's.
      data.lower_grade_point[i] = ShownGradePoint(last_tops[k], read_at_i.lower.value_or(0));
      data.upper_grade_point[i] = ShownGradePoint(last_tops[k], read_at_i.upper.value_or(0));
    }
    data.this_year_steps = GradePointSteps(this_tops[k]);
    for (std::size_t i = 0; i < kTableSize; ++i) {
      // Starting from the least score of index i keeps the start at or below the right step for
      // any score of that index. For i = 60 it is 59.5, so a step from 59.5 is already passed
      // here, while one from 60 is left to the look-up.
      const double least = static_cast<double>(i) - 0.5;
      std::size_t step = 0;
      while (step + 1 < data.this_year_steps.size() &&
             data.this_year_steps[step + 1].from <= least) {
        ++step;
      }
      // Capping at 255 fits the byte and stays correct: a start that is too low only makes
      // StepGradePoint walk further.
      data.first_step[i] = static_cast<std::uint8_t>(std::min<std::size_t>(step, 255));
    }
  }
}

// Walks upward only, so `index` must not be above the score's own index, or the walk would start
// past the right step. The steps must ascend by `from`, and there must be at least one.
std::optional<int> EquivalenceTable::StepGradePoint(const SubjectData& data, std::size_t index,
                                                    double score) {
  const std::vector<GradePointStep>& steps = data.this_year_steps;
  std::size_t step = data.first_step[index];
  while (step + 1 < steps.size() && steps[step + 1].from <= score) {
    ++step;
  }
  return steps[step].grade_point;
}

ScoreBounds EquivalenceTable::Bounds(Subject subject, double score) const {
  if (!IsValidRawScore(score)) {
    return ScoreBounds{};
  }
  return BoundsOf(equivalents_, subject, score);
}

std::optional<int> EquivalenceTable::ThisYearGradePoint(Subject subject, double score) const {
  if (!IsValidRawScore(score)) {
    // An invalid score may have no table index to start from, so this searches the whole step list
    // instead of reading first_step.
    return LookUpGradePoint(subjects_[Index(subject)].this_year_steps, score);
  }
  return StepGradePoint(subjects_[Index(subject)], static_cast<std::size_t>(TableIndex(score)),
                        score);
}

CandidateOutcome EquivalenceTable::Convert(
    const std::array<double, kSubjectCount>& raw_scores) const {
  CandidateOutcome outcome;
  outcome.out_of_range = FirstScoreOutOfRange(raw_scores);
  if (outcome.out_of_range) {
    return outcome;
  }
  // These indices serve both the rank conversion and the grade points below, so the two describe
  // the same bounds.
  const ScoreIndices indices = BoundIndicesOf(raw_scores);
  CandidateResult result;
  ConvertValidScores(equivalents_, raw_scores, indices, result);
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    const SubjectData& data = subjects_[k];
    result.lower_grade_points[k] = data.lower_grade_point[indices[k].lower];
    result.upper_grade_points[k] = data.upper_grade_point[indices[k].upper];
    result.lower_grade_point_total += result.lower_grade_points[k];
    result.upper_grade_point_total += result.upper_grade_points[k];
    // The lower index also serves as the score's own table index here.
    result.this_year[k] = StepGradePoint(data, indices[k].lower, raw_scores[k]);
    // A score without a band adds nothing to this year's total, whereas a bound without one has
    // already added its shown 1 to the totals above.
    if (result.this_year[k]) {
      result.this_year_total += *result.this_year[k];
    }
  }
  outcome.result = std::move(result);
  return outcome;
}

EquivalenceRows EquivalenceRowsOf(const EquivalenceTable& table) {
  EquivalenceRows rows;
  for (int score = kTopPossibleScore; score >= 0; --score) {
    // Score 100 goes to row 0 and score 0 to row 100.
    EquivalenceRow& row = rows[static_cast<std::size_t>(kTopPossibleScore - score)];
    row.score = score;
    for (const Subject subject : kSubjects) {
      const std::size_t k = Index(subject);
      const ScoreBounds bounds = table.Bounds(subject, score);
      row.lower[k] = bounds.lower.value_or(0);
      row.upper[k] = bounds.upper.value_or(0);
      row.grade_point[k] = table.ThisYearGradePoint(subject, score);
    }
  }
  return rows;
}

// Takes last year's part before this year's, although the text names this year first.
std::string EquivalenceTitle(std::string_view group, std::string_view last_year_part,
                             std::string_view this_year_part) {
  std::string title(group);
  title += "　分數對照表：今年 ";
  title += this_year_part;
  title += " 學年度 → 去年 ";
  title += last_year_part;
  title += " 學年度";
  return title;
}

std::string EquivalenceCsvName(std::string_view group, std::string_view last_year_part,
                               std::string_view this_year_part) {
  return "分數對照表-" + std::string(group) + "-" + std::string(this_year_part) + "-" +
         std::string(last_year_part) + ".csv";
}

std::string EquivalenceCsv(const EquivalenceRows& rows) {
  std::string out;
  {
    // The writer appends to `out` through this callback, so it is flushed and destroyed before
    // `out` is returned.
    CsvWriter writer(
        [&out](std::string_view bytes) {
          out.append(bytes);
          return true;
        },
        "\r\n");
    // The mark has to be the very first bytes of the file to be recognised.
    writer.Raw(kUtf8Bom);
    writer.Field(kEquivalenceScoreCaption);
    for (const Subject subject : kSubjects) {
      // One score column plus three per subject makes 16 cells; the rows below must keep the same
      // order and number.
      const std::string caption(SubjectCaption(subject));
      for (const char* column : kEquivalenceColumnCaptions) {
        writer.Field(caption + column);
      }
    }
    writer.EndRecord();
    for (const EquivalenceRow& row : rows) {
      writer.Number(row.score);
      for (std::size_t k = 0; k < kSubjectCount; ++k) {
        writer.Number(row.lower[k]);
        writer.Number(row.upper[k]);
        if (row.grade_point[k]) {
          writer.Number(*row.grade_point[k]);
        } else {
          // The empty cell keeps the next subjects' values under their own captions.
          writer.EmptyField();
        }
      }
      writer.EndRecord();
    }
    // Appending to a string does not fail.
    [[maybe_unused]] const bool written = writer.Flush();
  }
  return out;
}

}  // namespace tesselin
