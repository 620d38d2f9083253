// The reading of published tables over any bytes.
//
// The first byte chooses what the columns that do not say hold (per score,
// cumulative, or not told) and the size of the pieces the reader is fed; the
// rest is split at form feeds into one to five tables, each decoded and split
// as `tesselin-cli make` does it.
// - Whatever the bytes, reading ends without a fault.
// - Fed in pieces of any size, a table reads as it does whole.
// - With every line feed made a carriage return (old Mac text), or every
//   other one (mixed line ends), the tables give the same counts, or are
//   refused at the same table and line.
// - Counts that are accepted are whole numbers from 0 up to below 2^53, and
//   a subject's counts add up to at most 2^53.
// - The distribution file written from them reads back through the import to
//   exactly the tables built from the counts, and the file gives no warning
//   beyond subjects without examinees (and the shape of a score column, which
//   counts may happen to have).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/distribution_file.h"
#include "core/file_warnings.h"
#include "core/import.h"
#include "core/published_table.h"
#include "core/published_table/table_reader.h"
#include "core/score_tables.h"
#include "runtime/field_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace tesselin::fuzz {
namespace {

constexpr double kTwoTo53 = 9007199254740992.0;

// A table's reading fed in pieces of `piece` bytes.
TableFile InPieces(const std::string& name, std::string_view bytes, std::size_t piece) {
  TableReader reader(name);
  while (!bytes.empty()) {
    reader.Feed(bytes.substr(0, piece));
    bytes.remove_prefix(std::min(piece, bytes.size()));
  }
  return reader.Finish();
}

bool SameTable(const TableFile& a, const TableFile& b) {
  if (a.table.has_value() != b.table.has_value() || a.error != b.error) {
    return false;
  }
  if (!a.table) {
    return true;
  }
  if (a.table->separator != b.table->separator || a.table->rows.size() != b.table->rows.size()) {
    return false;
  }
  for (std::size_t r = 0; r < a.table->rows.size(); ++r) {
    const TableRow& x = a.table->rows[r];
    const TableRow& y = b.table->rows[r];
    if (x.line != y.line || x.width != y.width || x.cells.size() != y.cells.size()) {
      return false;
    }
    for (std::size_t c = 0; c < x.cells.size(); ++c) {
      if (x.cells[c].column != y.cells[c].column || x.cells[c].text != y.cells[c].text) {
        return false;
      }
    }
  }
  return true;
}

// The tables of `rest`, split at form feeds; nullopt when one is refused
// before its rows are read (not text, too large).
std::optional<std::vector<PublishedTable>> ReadTables(std::string_view rest, std::size_t piece) {
  std::vector<PublishedTable> tables;
  while (tables.size() < 5) {
    const std::size_t end = tables.size() == 4 ? rest.npos : rest.find('\f');
    const std::string_view bytes = rest.substr(0, end);
    const std::string name = "t" + std::to_string(tables.size() + 1);
    TableFile file = ReadTableBytes(name, bytes);
    Check(SameTable(file, InPieces(name, bytes, piece)), "pieces read as the whole");
    if (!file.table) {
      Check(!file.error.empty(), "a refused table says why");
      return std::nullopt;
    }
    tables.push_back(std::move(*file.table));
    if (end == rest.npos) {
      break;
    }
    rest.remove_prefix(end + 1);
  }
  return tables;
}

void Run(Bytes input) {
  const auto choice = input.Take<std::uint8_t>();
  const CountKind declared = choice % 3 == 0   ? CountKind::kUnknown
                             : choice % 3 == 1 ? CountKind::kPerScore
                                               : CountKind::kCumulative;
  const std::size_t piece = choice / 3 % 17 + 1;
  const std::string_view rest = input.Rest();
  const std::optional<std::vector<PublishedTable>> tables_read = ReadTables(rest, piece);
  if (!tables_read) {
    return;
  }
  const std::vector<PublishedTable>& tables = *tables_read;
  const CountsResult result = CountsFromTables(tables, declared);
  // Line ends do not matter: where the text has no carriage return and no
  // UTF-16 (whose bytes are no characters), every line end may be a CR.
  if (rest.find('\r') == rest.npos && rest.find("\xFF\xFE") == rest.npos &&
      rest.find("\xFE\xFF") == rest.npos) {
    for (const bool every_other : {false, true}) {
      const std::optional<std::vector<PublishedTable>> other =
          ReadTables(WithCarriageReturns(rest, every_other), piece);
      Check(other.has_value(), "other line ends read too");
      const CountsResult again = CountsFromTables(*other, declared);
      Check(again.ok == result.ok, "other line ends give the same result");
      Check(result.ok ? again.counts == result.counts
                      : again.problem.table == result.problem.table &&
                            again.problem.line == result.problem.line,
            "other line ends give the same counts, or the same refusal");
    }
  }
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
