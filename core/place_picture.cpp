/*
 * Turns a candidate's scores, both years' cumulative tables and the rank conversion result into
 * the texts, curves and marks of a PlacePicture, with no page coordinates. PlacePictureOf fills
 * what the panels share and calls PanelOf for each subject. The curves and the candidate's share
 * both come from ShareAtOrAbove, so they rest on the same division by entry 0.
 */
#include "core/place_picture.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/result_texts.h"
#include "runtime/numbers.h"

namespace tesselin {
namespace {

// A bound as a caption: its number, or 找不到 when none was found.
std::string BoundText(const std::optional<int>& bound) {
  return bound ? WholeToText(*bound) : "找不到";
}

// False for a bound that was not found, so callers may dereference after a true result; 0 and 100
// themselves count as on the axis.
bool OnAxis(const std::optional<int>& bound) {
  return bound && *bound >= 0 && *bound <= kTopPossibleScore;
}

// Whether a share exists depends on entry 0 alone, so the loop can only break at score 0: the
// result is complete or empty, never cut short.
std::vector<double> Shares(const CumulativeTable& table) {
  std::vector<double> shares;
  for (int score = 0; score <= kTopPossibleScore; ++score) {
    const std::optional<double> share = ShareAtOrAbove(table, score);
    if (!share) {
      break;
    }
    shares.push_back(*share);
  }
  return shares;
}

PlacePanel PanelOf(Subject subject, double score, const ScoreBounds& bounds,
                   const CumulativeTable& last, const CumulativeTable& now) {
  PlacePanel panel;
  panel.subject = subject;
  panel.heading = SubjectCaption(subject);
  panel.caption = "今年 " + DoubleToText(score) + " 分，";
  // With just one bound missing the range form stays, as in "找不到 ~ 83".
  if (!bounds.lower && !bounds.upper) {
    panel.caption += "去年找不到相當分數";
  } else {
    panel.caption +=
        "約為去年 " + BoundText(bounds.lower) + " ~ " + BoundText(bounds.upper) + " 分";
  }
  panel.last_year_shares = Shares(last);
  panel.this_year_shares = Shares(now);
  // Half a score either side, so that a band of one score shows too.
  if (OnAxis(bounds.lower) && OnAxis(bounds.upper)) {
    // The bounds may come in either order: 80 and 83 give 79.5 to 83.5, while 100 and 100 give
    // 99.5 to 100.
    panel.band = std::array<double, 2>{std::max(std::min(*bounds.lower, *bounds.upper) - 0.5, 0.0),
                                       std::min(std::max(*bounds.lower, *bounds.upper) + 0.5,
                                                static_cast<double>(kTopPossibleScore))};
  }
  // A single bound on the axis still gets its line, though there is no band then.
  for (const std::optional<int>& bound : {bounds.lower, bounds.upper}) {
    if (OnAxis(bound)) {
      panel.bound_marks.push_back(*bound);
    }
  }
  // Only the marker is clamped; the caption and the table lookup use the score as given.
  panel.marker_score = std::clamp(score, 0.0, static_cast<double>(kTopPossibleScore));
  panel.candidate_share = ShareAtOrAbove(now, TableIndex(score));
  if (panel.candidate_share) {
    panel.share_label = "今年前 " + PercentText(*panel.candidate_share);
  }
  return panel;
}

}  // namespace

std::optional<double> ShareAtOrAbove(const CumulativeTable& table, int index) {
  const double total = table[0];
  // Negated so that a NaN total also ends here, before the division.
  if (!(total > 0)) {
    return std::nullopt;
  }
  // Clamping comes before the cast, since a negative index would turn into a huge unsigned one.
  return table[static_cast<std::size_t>(std::clamp(index, 0, kTopPossibleScore + 1))] / total;
}

std::string PercentText(double share) {
  // One decimal would round 0.0004 (0.04%) to 0.0%; a share of exactly 0 skips this and does show
  // as 0.0%.
  if (share > 0 && share < 0.0005) {
    return "0.1% 以內";
  }
  if (share < 1 && share >= 0.9995) {
    return "99.9% 以上";
  }
  // A finite double has at most 309 digits before the point, so one decimal and a sign fit too.
  char buffer[512];
  const auto end =
      DoubleToChars(buffer, buffer + sizeof buffer, share * 100, std::chars_format::fixed, 1).ptr;
  return std::string(buffer, end) + "%";
}

PlacePicture PlacePictureOf(std::string_view group, std::string_view last_year_part,
                            std::string_view this_year_part, std::string_view name,
                            const std::array<double, kSubjectCount>& scores,
                            const ScoreTables& tables, const RankConversionResult& result) {
  const std::string group_text(group);
  const std::string last(last_year_part);
  const std::string now(this_year_part);
  PlacePicture picture;
  picture.title =
      group_text + "：今年（" + now + " 學年度）成績在去年（" + last + " 學年度）的位置";
  if (!name.empty()) {
    picture.name_line = "考生：" + std::string(name);
  }
  picture.subtitle = "曲線：各分數以上的人數占該年考生的比例；同名次即同比例";
  for (const Subject subject : kSubjects) {
    // One index serves panels, scores and bounds, so all three must be in subject order.
    const std::size_t k = Index(subject);
    picture.panels[k] =
        PanelOf(subject, scores[k], result.bounds[k], tables.Table(ExamYear::LastYear, subject),
                tables.Table(ExamYear::ThisYear, subject));
  }
  picture.score_axis_caption = "分數";
  picture.share_axis_caption = "該分數以上的人數比例";
  for (int score = 0; score <= kTopPossibleScore; score += 20) {
    picture.score_marks.push_back({static_cast<double>(score), WholeToText(score)});
  }
  for (int step = 0; step <= 4; ++step) {
    // Dividing by 4.0 keeps the fraction: step 3 gives 0.75 and "75%". Step 0 gives exactly 0,
    // which AppendAxes compares against to draw the base line.
    picture.share_marks.push_back({step / 4.0, WholeToText(step * 25) + "%"});
  }
  picture.no_data = "無資料";
  picture.legend_heading = "圖例";
  picture.this_year_caption = "今年（" + now + " 學年度）該分數以上的比例";
  picture.last_year_caption = "去年（" + last + " 學年度）該分數以上的比例";
  picture.candidate_caption = "你的分數（圓點在今年的曲線上）";
  picture.band_caption = "去年相當分數：下限至上限";
  RankCells cells = RankCellsOf(result);
  picture.weighted_total_text = std::move(cells.weighted_total_text);
  picture.summary_text = std::move(cells.summary_text);
  picture.group_line = "學群：" + group_text;
  picture.foot = kTrialNotice;
  return picture;
}

}  // namespace tesselin
