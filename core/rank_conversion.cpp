#include "core/rank_conversion.h"

#include <cmath>

#include "runtime/numbers.h"

namespace tesselin {

std::optional<int> RankEquivalent(const CumulativeTable& last_year, double target) {
  for (int i = kTopPossibleScore; i >= 0; --i) {
    const auto at = static_cast<std::size_t>(i);
    if (last_year[at] >= target) {
      int c = i;
      if (i != kTopPossibleScore &&
          std::fabs(last_year[at + 1] - target) < std::fabs(last_year[at] - target)) {
        c = i + 1;
      }
      while (c < kTopPossibleScore &&
             last_year[static_cast<std::size_t>(c)] == last_year[static_cast<std::size_t>(c + 1)]) {
        ++c;
      }
      return c;
    }
  }
  return std::nullopt;
}

bool IsValidRawScore(double score) {
  return score >= kMinRawScore && score < kRawScoreLimit;
}

int TableIndex(double score) {
  return static_cast<int>(RoundHalfEven(score));
}

double WeightedTotal(const std::array<double, kSubjectCount>& values) {
  return values[0] + values[1] + values[2] + values[3] + values[4] + values[3] + values[4];
}

std::string RawScoreRangeMessage(Subject subject) {
  std::string message(SubjectCaption(subject));
  message += "成績超出範圍：請輸入 -0.5 以上、未滿 100.5 的分數";
  return message;
}

RankConversionOutcome RankConversion(const ScoreTables& tables,
                                     const std::array<double, kSubjectCount>& raw_scores) {
  RankConversionOutcome outcome;
  for (const Subject subject : kSubjects) {
    const double score = raw_scores[Index(subject)];
    if (!IsValidRawScore(score)) {
      outcome.out_of_range = RawScoreOutOfRange{subject, score};
      return outcome;
    }
  }
  RankConversionResult result;
  // A bound that was not found counts 0 in the totals.
  std::array<int, kSubjectCount> lower_row{};
  std::array<int, kSubjectCount> upper_row{};
  for (const Subject subject : kSubjects) {
    const std::size_t k = Index(subject);
    const CumulativeTable& last = tables.Table(ExamYear::LastYear, subject);
    const CumulativeTable& now = tables.Table(ExamYear::ThisYear, subject);
    const double score = raw_scores[k];
    const auto lower_index = static_cast<std::size_t>(TableIndex(score));
    const auto upper_index = static_cast<std::size_t>(TableIndex(score + 1));
    ScoreBounds& bounds = result.bounds[k];
    bounds.lower = RankEquivalent(last, now[lower_index]);
    if (const std::optional<int> upper = RankEquivalent(last, now[upper_index])) {
      bounds.upper = *upper - 1;
    }
    lower_row[k] = bounds.lower.value_or(0);
    upper_row[k] = bounds.upper.value_or(0);
  }
  const auto row_total = [](const std::array<int, kSubjectCount>& row) {
    return row[0] + row[1] + row[2] + row[3] + row[4];
  };
  result.lower_total = row_total(lower_row);
  result.upper_total = row_total(upper_row);
  result.weighted_lower_total = result.lower_total + lower_row[3] + lower_row[4];
  result.weighted_upper_total = result.upper_total + upper_row[3] + upper_row[4];
  result.weighted_total = WeightedTotal(raw_scores);
  result.weighted_total_text = "加權總分：" + DoubleToText(result.weighted_total);
  result.summary_text = "今年分數 " + DoubleToText(result.weighted_total) + "分，約為去年 " +
                        WholeToText(result.weighted_lower_total) + " ~ " +
                        WholeToText(result.weighted_upper_total);
  outcome.result = std::move(result);
  return outcome;
}

RankCells RankCellsOf(const RankConversionResult& result) {
  RankCells cells;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    cells.lower[k] = WholeToText(result.bounds[k].lower.value_or(0));
    cells.upper[k] = WholeToText(result.bounds[k].upper.value_or(0));
  }
  cells.lower_total = WholeToText(result.lower_total);
  cells.weighted_lower_total = WholeToText(result.weighted_lower_total);
  cells.upper_total = WholeToText(result.upper_total);
  cells.weighted_upper_total = WholeToText(result.weighted_upper_total);
  cells.weighted_total_text = result.weighted_total_text;
  cells.summary_text = result.summary_text;
  return cells;
}

RankConversionOutcome RankPress(const ScoreTables& tables,
                                std::array<std::string, kSubjectCount>& score_texts) {
  std::array<double, kSubjectCount> scores{};
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    if (score_texts[k].empty()) {
      score_texts[k].push_back('0');  // the box was empty
    }
    scores[k] = LeadingNumber(score_texts[k]);
  }
  return RankConversion(tables, scores);
}

}  // namespace tesselin
