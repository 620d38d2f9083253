// The batch library in-process: every converted row of a class list is what
// the one-candidate conversion of the core gives for the same score texts,
// on every quarter score from -0.5 to 100.25 in every subject; the quick
// score reading and the weighted total's text are those of the full rules
// on every text they take; and the library's outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/batch/class_list.h"
#include "core/batch/csv_row_sink.h"
#include "core/batch/score_steps.h"
#include "core/batch/shown_rows.h"
#include "core/equivalence_table.h"
#include "core/grade_points.h"
#include "core/rank_conversion.h"
#include "core/result_texts.h"
#include "runtime/numbers.h"
#include "tests/support/data_groups.h"
#include "tests/support/exact_text.h"
#include "tests/support/one_candidate.h"

namespace tesselin {
namespace {

using GroupCase = testing::DataGroup;

using testing::ExactText;
using ImportedData = testing::ImportedGroup;

// The data of a group, imported as every command imports it.
const ImportedData& Imported(const GroupCase& group_case) {
  static std::map<std::string, ImportedData> imported;
  auto found = imported.find(group_case.name);
  if (found == imported.end()) {
    found = imported.emplace(group_case.name, testing::ImportGroup(group_case)).first;
    EXPECT_TRUE(found->second.ok) << group_case.name;
  }
  return found->second;
}

EquivalenceTable TableOf(const ImportedData& data) {
  return EquivalenceTable(data.tables, TopScoreValues(data.top_scores, ExamYear::LastYear),
                          TopScoreValues(data.top_scores, ExamYear::ThisYear));
}

// What `convert` shows for five score texts, in the order of the batch's
// result columns (without 備註): the rank conversion, then the grade points
// from the boxes as the conversion leaves them.
std::vector<std::string> ConvertCells(const ImportedData& data,
                                      const std::array<std::string, kSubjectCount>& scores) {
  const testing::OneCandidate press =
      testing::ConvertOneCandidate(data.tables, data.top_scores, scores);
  if (!press.rank.result) {
    return {};
  }
  const RankCells cells = RankCellsOf(*press.rank.result);
  const GradePointCells points = GradePointCellsOf(press.points);
  std::vector<std::string> out;
  out.push_back(cells.weighted_total_text.substr(std::string("加權總分：").size()));
  out.insert(out.end(), cells.lower.begin(), cells.lower.end());
  out.push_back(cells.weighted_lower_total);
  out.insert(out.end(), cells.upper.begin(), cells.upper.end());
  out.push_back(cells.weighted_upper_total);
  out.push_back(WholeToText(press.points.this_year_total));
  out.push_back(points.lower_total);
  out.push_back(points.upper_total);
  return out;
}

// Converts the class list `list` whose candidates have the score texts
// `rows`, and checks each converted row against ConvertCells.
void ExpectRowsAreWhatConvertGives(const ImportedData& data,
                                   const std::vector<std::array<std::string, kSubjectCount>>& rows,
                                   const std::string& list) {
  const EquivalenceTable table = TableOf(data);
  MemorySource source(list);
  ShownRows shown;
  const ClassListOutcome outcome = ConvertClassList(source, table, shown, HeaderRule::kByCaptions);
  ASSERT_EQ(outcome.failure, ClassListFailure::kNone);
  EXPECT_EQ(outcome.counts.converted, static_cast<std::int64_t>(rows.size()));
  ASSERT_EQ(shown.Rows().size(), rows.size());
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const std::vector<std::string>& cells = shown.Rows()[j].cells;
    ASSERT_EQ(cells.size(), kCandidateColumns + kResultColumns + 1);
    const std::vector<std::string> got(cells.begin() + kCandidateColumns, cells.end() - 1);
    EXPECT_EQ(got, ConvertCells(data, rows[j])) << "row " << j;
    EXPECT_EQ(cells.back(), "") << "row " << j;
  }
}

// Every score from -0.5 to 100.25 in steps of 0.25, as a teacher types it.
std::vector<std::string> QuarterScores() {
  std::vector<std::string> texts;
  for (int q = -2; q <= 401; ++q) {
    texts.push_back(DoubleToText(q / 4.0));
  }
  return texts;
}

class ClassListIdentity : public ::testing::TestWithParam<GroupCase> {};

// Row j gives subject k the quarter score (j + 81 k) mod n, so that every
// subject meets every score, in the library's quick reading (0 and up) and
// in the full rule's (-0.5, -0.25).
TEST_P(ClassListIdentity, EveryQuarterScoreInEverySubjectIsWhatConvertGives) {
  const ImportedData& data = Imported(GetParam());
  const std::vector<std::string> quarters = QuarterScores();
  std::vector<std::array<std::string, kSubjectCount>> rows;
  std::string list = "姓名,國文,英文,數學,專一,專二\n";
  for (std::size_t j = 0; j < quarters.size(); ++j) {
    std::array<std::string, kSubjectCount> row;
    list += "C" + std::to_string(j);
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      row[k] = quarters[(j + 81 * k) % quarters.size()];
      list += "," + row[k];
    }
    list += "\n";
    rows.push_back(row);
  }
  ExpectRowsAreWhatConvertGives(data, rows, list);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ClassListIdentity,
    ::testing::ValuesIn(testing::CheckedGroups(TESSELIN_SAMPLES, TESSELIN_FIXTURES)),
    [](const ::testing::TestParamInfo<GroupCase>& param_info) { return param_info.param.name; });

// Random fractional scores written with all their digits, the scores next to
// every half (where the two table indexes part) and next to this year's
// grade-point edges of the sample's top scores: all read by the full rule.
TEST(ClassListIdentityFractional, RandomAndBoundaryScoresAreWhatConvertGives) {
  const ImportedData& data =
      Imported(testing::CheckedGroups(TESSELIN_SAMPLES, TESSELIN_FIXTURES).front());
  std::mt19937_64 random(20260514);
  std::uniform_real_distribution<double> score(-0.5, 100.5);
  std::array<std::vector<double>, kSubjectCount> values;
  for (std::size_t k = 0; k < kSubjectCount; ++k) {
    for (int i = 0; i < 120; ++i) {
      values[k].push_back(score(random));
    }
    for (int whole = -1; whole <= 100; ++whole) {
      const double half = whole + 0.5;
      for (const double v : {std::nextafter(half, -1e9), half, std::nextafter(half, 1e9)}) {
        if (v >= -0.5 && v < 100.5) {
          values[k].push_back(v);
        }
      }
    }
    const std::optional<int>& top = data.top_scores[Index(ExamYear::ThisYear)][k];
    for (const GradePointStep& step : GradePointSteps(top.value_or(0))) {
      values[k].push_back(step.from);
      values[k].push_back(std::nextafter(step.from, -1e9));
    }
    std::shuffle(values[k].begin(), values[k].end(), random);
  }
  std::size_t count = 0;
  for (const auto& list : values) {
    count = std::max(count, list.size());
  }
  std::vector<std::array<std::string, kSubjectCount>> rows;
  std::string list = "姓名,國文,英文,數學,專一,專二\n";
  for (std::size_t j = 0; j < count; ++j) {
    std::array<std::string, kSubjectCount> row;
    list += "C" + std::to_string(j);
    for (std::size_t k = 0; k < kSubjectCount; ++k) {
      row[k] = ExactText(std::max(values[k][j % values[k].size()], -0.5));
      list += "," + row[k];
    }
    list += "\n";
    rows.push_back(row);
  }
  ExpectRowsAreWhatConvertGives(data, rows, list);
}

// Every text of one to three digits, with or without a point and one or two
// digits after it, reads quickly as the double that StrictNumber reads.
TEST(ScoreHundredths, EveryTextItTakesIsTheDoubleOfTheFullRule) {
  std::int64_t taken = 0;
  for (int whole_digits = 1; whole_digits <= 3; ++whole_digits) {
    const int wholes = whole_digits == 1 ? 10 : whole_digits == 2 ? 100 : 1000;
    for (int whole = 0; whole < wholes; ++whole) {
      std::string whole_text = std::to_string(whole);
      whole_text.insert(0, static_cast<std::size_t>(whole_digits) - whole_text.size(), '0');
      for (int decimals = 0; decimals <= 2; ++decimals) {
        const int fractions = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
        for (int fraction = 0; fraction < fractions; ++fraction) {
          std::string text = whole_text;
          if (decimals > 0) {
            std::string digits = std::to_string(fraction);
            digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
            text += "." + digits;
          }
          const std::optional<int> quick = ScoreHundredths(text);
          const std::optional<double> strict = StrictNumber(text);
          ASSERT_TRUE(quick.has_value()) << text;
          ASSERT_TRUE(strict.has_value()) << text;
          ASSERT_EQ(*quick / 100.0, *strict) << text;
          ++taken;
        }
      }
    }
  }
  EXPECT_EQ(taken, 10 * 111 + 100 * 111 + 1000 * 111);
}

TEST(ScoreHundredths, LeavesEveryOtherTextToTheFullRule) {
  for (const char* text : {"", " 87", "87 ", "-1", "+1", "1000", "87.", ".5", "87.125", "1e2",
                           "8,7", "87..5", "0x1", "８７", "87.5.", "1.2.3"}) {
    EXPECT_FALSE(ScoreHundredths(text).has_value()) << text;
  }
}

// The weighted total's text from its hundredths is DoubleToText's of the
// double nearest to them, for every total five valid scores can have and
// beyond.
TEST(HundredthsText, IsDoubleToTextOfTheNearestDouble) {
  std::string text;
  for (std::int32_t hundredths = -99999; hundredths <= 99999; ++hundredths) {
    text.clear();
    AppendHundredthsText(hundredths, text);
    ASSERT_EQ(text, DoubleToText(hundredths / 100.0)) << hundredths;
  }
}

// The rows a page shows and the CSV it offers come from one pass.
TEST(ClassListOutputs, ThePageRowsAndTheCsvComeFromOnePass) {
  const ImportedData& data =
      Imported(testing::CheckedGroups(TESSELIN_SAMPLES, TESSELIN_FIXTURES).front());
  const EquivalenceTable table = TableOf(data);
  MemorySource source("01 王小明,72,65,58,81,77\n02,缺考,1,1,1,1\n");
  StringTarget csv;
  CsvRowSink csv_rows(csv, CsvLayout{});
  ShownRows shown;
  BothSinks both(csv_rows, shown);
  const ClassListOutcome outcome = ConvertClassList(source, table, both, HeaderRule::kByCaptions);
  ASSERT_TRUE(both.Commit());
  EXPECT_EQ(outcome.counts.converted, 1);
  EXPECT_EQ(outcome.counts.reported, 1);
  ASSERT_EQ(shown.Captions().size(), kCandidateColumns + kResultColumns + 1);
  EXPECT_EQ(shown.Captions()[0], "姓名或座號");
  ASSERT_EQ(shown.Rows().size(), 2u);
  EXPECT_FALSE(shown.Rows()[0].noted);
  EXPECT_TRUE(shown.Rows()[1].noted);
  EXPECT_EQ(shown.Rows()[1].cells.back(), "國文成績不是數字");
  EXPECT_TRUE(csv.Bytes().starts_with(std::string(kUtf8Bom) + "01 王小明,72,65,58,81,77,"));
  EXPECT_EQ(ClassListSummary(outcome.counts), "已換算 1 列；有 1 列無法換算，原因見「備註」欄");
  EXPECT_EQ(ClassListOutputName("三年一班.csv", "csv"), "三年一班-換算結果.csv");
  EXPECT_EQ(ClassListOutputName(".csv", "csv"), ".csv-換算結果.csv");
  EXPECT_EQ(ClassListOutputName("三年一班.tsv", "xlsx"), "三年一班-換算結果.xlsx");
}

}  // namespace
}  // namespace tesselin
