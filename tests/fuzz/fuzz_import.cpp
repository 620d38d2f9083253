// The import of two distribution files from any bytes. The input is split in
// two at a point its first two bytes choose: the LastYear and the ThisYear
// file. Both go through ImportDistributionFiles from memory, onto tables that
// already hold other values, and through ImportTables from real files in a
// folder, onto tables from an earlier import.
//
// Properties: entry 101 is never written; a failure at score s leaves every
// entry below s as it was (and entry s of the other year, as far as the order
// of reading says); ImportTables either fails and leaves its tables exactly as
// they were, or succeeds with the tables that the import from memory built.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/distribution_file.h"
#include "core/import.h"
#include "core/score_tables.h"
#include "runtime/paths.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/scratch_folder.h"

namespace tesselin::fuzz {
namespace {

// Tables that hold a different value in every entry, entry 101 included, so
// that any write shows.
ScoreTables Marked() {
  ScoreTables tables;
  double value = 0.25;
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      for (double& entry : tables.Table(year, subject)) {
        entry = value;
        value += 1;
      }
    }
  }
  return tables;
}

// Whether entries from 0 up to, not including, `end` of every table of `year`
// are as in `before`.
bool KeptBelow(const ScoreTables& before, const ScoreTables& after, ExamYear year, int end) {
  for (const Subject subject : kSubjects) {
    for (int i = 0; i < end; ++i) {
      const auto at = static_cast<std::size_t>(i);
      if (before.Table(year, subject)[at] != after.Table(year, subject)[at]) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace
}  // namespace tesselin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselin;
  using namespace tesselin::fuzz;
  Bytes bytes(data, size);
  const auto split = bytes.Take<std::uint16_t>();
  const std::string_view rest = bytes.Rest();
  const std::size_t cut = rest.empty() ? 0 : split % (rest.size() + 1);
  const std::string_view last_text = rest.substr(0, cut);
  const std::string_view this_text = rest.substr(cut);

  // In memory, onto marked tables.
  const ScoreTables before = Marked();
  ScoreTables tables = before;
  const auto last_reader = FieldReader::FromText(std::string(last_text));
  const auto this_reader = FieldReader::FromText(std::string(this_text));
  const std::optional<ImportFailure> failure =
      ImportDistributionFiles(*last_reader, *this_reader, tables);
  for (const ExamYear year : {ExamYear::LastYear, ExamYear::ThisYear}) {
    for (const Subject subject : kSubjects) {
      Check(tables.Table(year, subject)[101] == before.Table(year, subject)[101],
            "entry 101 is never written");
    }
  }
  if (failure) {
    Check(failure->file == 1 || failure->file == 2, "a failure names its file");
    Check(failure->score >= 0 && failure->score <= 100, "a failure names its score");
    const int s = failure->score;
    if (failure->file == 1) {
      Check(KeptBelow(before, tables, ExamYear::LastYear, s), "nothing below s of file 1 written");
      Check(KeptBelow(before, tables, ExamYear::ThisYear, s + 1),
            "file 2 not read past score s + 1");
    } else {
      Check(KeptBelow(before, tables, ExamYear::LastYear, s), "file 1 not read past score s");
      Check(KeptBelow(before, tables, ExamYear::ThisYear, s), "nothing below s of file 2 written");
    }
  }

  // Through real files and ImportTables, onto tables of an earlier import.
  // The folder of the real files, one per process, removed when the run ends.
  static const testing::ScratchFolder folder("tesselin-fuzz-import");
  testing::WriteBytes(folder / PathFromUtf8("114學年度原始成績(範例 群).txt"), last_text);
  testing::WriteBytes(folder / PathFromUtf8("115學年度原始成績(範例 群).txt"), this_text);
  ScoreTables held = Marked();
  const ScoreTables held_before = held;
  const ImportResult result = ImportTables(folder.Path(), "114", "115", "範例 群", held);
  Check(result.ok == !failure.has_value(), "both paths agree on success");
  if (result.ok) {
    Check(held == tables, "both paths build the same tables");
    Check(result.top_scores == TopScoresOf(held), "the top scores are those of the tables");
  } else {
    Check(held == held_before, "a failed import leaves the tables as they were");
    Check(result.failure.kind == failure->kind && result.failure.file == failure->file &&
              result.failure.field == failure->field && result.failure.line == failure->line &&
              result.failure.score == failure->score,
          "both paths fail at the same place");
  }
  return 0;
}
