// The reading of published tables over any bytes.
//
// The first byte chooses what the columns that do not say hold (per score,
// cumulative, or not told); the rest is split at form feeds into one to five
// tables, each decoded and split as `tesselin-cli make` does it.
// - Whatever the bytes, reading ends without a fault.
// - Counts that are accepted are whole numbers from 0 up to below 2^53, and
//   a subject's counts add up to at most 2^53.
// - The distribution file written from them reads back through the import to
//   exactly the tables built from the counts, and the file gives no warning
//   beyond subjects without examinees (and the shape of a score column, which
//   counts may happen to have).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/table_text.h"
#include "core/file_warnings.h"
#include "core/published_table.h"
#include "core/score_tables.h"
#include "runtime/field_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace tesselin::fuzz {
namespace {

constexpr double kTwoTo53 = 9007199254740992.0;

void Run(Bytes input) {
  const auto choice = input.Take<std::uint8_t>();
  const CountKind declared = choice % 3 == 0   ? CountKind::kUnknown
                             : choice % 3 == 1 ? CountKind::kPerScore
                                               : CountKind::kCumulative;
  std::string_view rest = input.Rest();
  std::vector<PublishedTable> tables;
  while (tables.size() < 5) {
    const std::size_t end = tables.size() == 4 ? rest.npos : rest.find('\f');
    const std::string_view bytes = rest.substr(0, end);
    const std::optional<std::string> text = cli::DecodeTableText(bytes);
    if (!text) {
      return;
    }
    tables.push_back(cli::SplitTable("t" + std::to_string(tables.size() + 1), *text));
    if (end == rest.npos) {
      break;
    }
    rest.remove_prefix(end + 1);
  }
  const CountsResult result = CountsFromTables(tables, declared);
  if (!result.ok) {
    Check(!result.problem.message.empty(), "a refusal says why");
    return;
  }
  for (const auto& subject : result.counts) {
    double total = 0;
    for (const double count : subject) {
      Check(count >= 0 && count < kTwoTo53 && std::floor(count) == count,
            "counts are whole numbers from 0 below 2^53");
      Check(!std::signbit(count), "no count is -0");
      total += count;
    }
    Check(total <= kTwoTo53, "a subject's total stays exact");
  }
  const std::string file = DistributionText(result.counts);
  const YearTables built = TablesOf(result.counts);
  YearTables read{};
  const std::unique_ptr<FieldReader> reader = FieldReader::FromText(file);
  Check(!ReadDistributionFile(*reader, read).has_value(), "the written file imports");
  Check(read == built, "the written file imports to the tables of its counts");
  const std::unique_ptr<FieldReader> again = FieldReader::FromText(file);
  for (const FileWarning& warning : FileWarnings(*again, &read)) {
    Check(warning.kind == FileWarningKind::kNoExaminees ||
              warning.kind == FileWarningKind::kScoreColumn,
          "the written file gives no warning but subjects without examinees");
  }
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesselin::fuzz::Run(tesselin::fuzz::Bytes(data, size));
  return 0;
}
