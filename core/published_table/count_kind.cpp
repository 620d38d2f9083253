#include "core/published_table/count_kind.h"

#include "core/published_table/count_cells.h"
#include "core/published_table/rows.h"
#include "runtime/numbers.h"

namespace tesselin::published_table {
namespace {

// A column that does not say what it counts is read per score only when it
// falls at this many scores at least, from score 100 down to 0.
constexpr int kFewestFalls = 3;

}  // namespace

std::string SubjectText(const std::optional<Subject>& subject) {
  return subject ? std::string(SubjectCaption(*subject)) : std::string();
}

std::optional<TableProblem> ResolveKind(const PublishedTable& table, const TableCounts& counts,
                                        SubjectColumn& column, CountKind declared) {
  const std::string caption = SubjectText(column.subject);
  if (column.kind == CountKind::kUnknown) {
    column.kind = declared;
  }
  if (column.kind == CountKind::kUnknown) {
    // A cumulative column never falls from score 100 down to 0, so it is
    // largest at score 0. A column that falls may still be cumulative counts
    // with a slip in them: one that is largest at 0, or that falls at fewer
    // than kFewestFalls scores, is not taken for counts per score, since
    // that would be a guess.
    const std::string say = "：請把標題寫成「" + caption + "人數」或「" + caption + "累計人數」";
    const std::string unsaid = caption + "的人數欄（" + column.label +
                               "）沒有說是各分數的人數還是累計人數（該分數以上的人數），";
    int highest_fall = -1;  // the highest score below which the column falls
    int falls = 0;
    bool largest_at_zero = true;
    for (int s = kTopPossibleScore - 1; s >= 0; --s) {
      const auto at = static_cast<std::size_t>(s);
      if (column.values[at] < column.values[at + 1]) {
        ++falls;
        if (highest_fall < 0) {
          highest_fall = s;
        }
      }
      largest_at_zero = largest_at_zero && column.values[0] >= column.values[at + 1];
    }
    const auto undeclared = [](TableProblem problem) {
      problem.remedy = TableRemedy::kDeclareCountKind;
      return problem;
    };
    if (falls == 0) {
      return undeclared(
          Problem(table, 0, unsaid + "而它從 100 分到 0 分都沒有減少，兩種讀法都有可能" + say));
    }
    if (largest_at_zero || falls < kFewestFalls) {
      const auto at = static_cast<std::size_t>(highest_fall);
      const std::string looks = largest_at_zero ? "而它在 0 分最大，像是累計人數"
                                                : "而它從 100 分到 0 分只有 " + WholeToText(falls) +
                                                      " 處減少，像是累計人數";
      return undeclared(Problem(table, counts.lines[at],
                                unsaid + looks + "，卻在 " + WholeToText(highest_fall) + " 分比 " +
                                    WholeToText(highest_fall + 1) + " 分少，不能確定是哪一種" +
                                    say));
    }
    column.kind = CountKind::kPerScore;
  }
  if (column.kind == CountKind::kCumulative) {
    std::array<double, kRecordCount> per_score{};
    double above = 0;
    for (int s = kTopPossibleScore; s >= 0; --s) {
      const auto at = static_cast<std::size_t>(s);
      if (column.values[at] < above) {
        return Problem(table, counts.lines[at],
                       caption + "的累計人數在 " + WholeToText(s) + " 分是 " +
                           CountToText(column.values[at]) + "，比 " + WholeToText(s + 1) +
                           " 分（第 " + WholeToText(counts.lines[at + 1]) + " 行）的 " +
                           CountToText(above) +
                           " 少；累計人數是該分數以上的人數，從 100 分往下不會減少");
      }
      per_score[at] = column.values[at] - above;
      above = column.values[at];
    }
    column.values = per_score;
    column.kind = CountKind::kPerScore;
  }
  std::uint64_t total = 0;
  for (const double value : column.values) {
    total += static_cast<std::uint64_t>(value);
  }
  if (total > kMaxTotal) {
    return Problem(table, 0, caption + "的人數總和超過 9007199254740992");
  }
  return std::nullopt;
}

}  // namespace tesselin::published_table
