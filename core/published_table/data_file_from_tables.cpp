/*
 * Builds a data file's text from score tables and words the refusals. BuildDataFile derives both
 * the text and the expected tables from one set of counts, then reads the text back and compares
 * the result with those tables. ok is set only after they match, so an earlier return leaves it
 * false.
 */
#include "core/published_table/data_file_from_tables.h"

#include <memory>

#include "core/distribution_file.h"
#include "runtime/field_reader.h"
#include "runtime/numbers.h"
#include "runtime/utf8.h"

namespace tesselin {

std::string TableProblemText(const TableProblem& problem) {
  std::string text = DisplayText(problem.table);
  if (problem.line > 0) {
    text += (text.empty() ? "" : " ") + std::string("第 ") + WholeToText(problem.line) + " 行";
  }
  return text + (text.empty() ? "" : "：") + problem.message;
}

std::optional<std::string> DataFileNameProblem(const std::string& year_text,
                                               const std::string& group_text) {
  if (DistributionFileName(year_text, group_text)) {
    return std::nullopt;
  }
  // The year is judged first, so when both parts are bad the message is about the year.
  return YearPart(year_text) ? "學群名稱含有不能用在檔名中的字元"
                             : "年度「" + DisplayText(year_text) + "」不是數字";
}

DataFileFromTables BuildDataFile(const std::vector<PublishedTable>& tables, CountKind declared) {
  DataFileFromTables out;
  const CountsResult counts = CountsFromTables(tables, declared);
  if (!counts.ok) {
    out.problem = TableProblemText(counts.problem);
    out.remedy = counts.problem.remedy;
    // Declaring the kind changes only how the columns that do not say are
    // read, so a refusal that declaring them as counts per score lifts was
    // about their kind.
    out.count_kind_unsaid =
        declared == CountKind::kUnknown && CountsFromTables(tables, CountKind::kPerScore).ok;
    return out;
  }
  const std::string text = DistributionText(counts.counts);
  const YearTables built = TablesOf(counts.counts);
  YearTables read_back{};
  const std::unique_ptr<FieldReader> reader = FieldReader::FromText(text);
  if (ReadDistributionFile(*reader, read_back) || read_back != built) {
    return out;
  }
  out.ok = true;
  out.text = text;
  out.tables = built;
  return out;
}

}  // namespace tesselin
