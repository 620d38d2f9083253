// The page's class list module, loaded only when a class list is first
// given: the batch library (with libcsv and the Big5 table), which the first
// module, loaded on every visit, then need not hold. A list is converted
// with the first module's last successful import, made again here from what
// that module's importSource() gives (ImportGiven), as `tesselin-cli batch`
// converts it, fed a piece at a time, so that a long list never lies in
// memory whole.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/batch/class_list.h"
#include "core/batch/csv_row_sink.h"
#include "core/batch/shown_rows.h"
#include "core/equivalence_table.h"
#include "core/import_texts.h"
#include "core/score_tables.h"
#include "runtime/utf8.h"
#include "web/given_import.h"
#include "web/isolated_name.h"
#include "web/js_values.h"

namespace tesselin::web {
namespace {

using emscripten::val;

// The module's own folder of the two distribution files.
constexpr char kDataFolder[] = "/data";

// The class lists of one page.
class ClassLists {
 public:
  // A class list of `size` bytes named `name`, converted with the import
  // `source` (what the first module's importSource() gives; null before any
  // import has succeeded) as `tesselin-cli batch` converts it, fed a piece at
  // a time (Feed, Finish). Returns null when the page is to feed it, or the
  // outcome at once: before any import, for a list over the page's limit
  // (kMaxPageClassListBytes), or when the import cannot be made again here (the
  // import's failure, as check says it). Any list before it is dropped.
  [[nodiscard]] val Start(const val& source, const std::string& name, double size) {
    run_.reset();
    if (source.isNull() || source.isUndefined()) {
      return Refusal(kClassListNeedsImport);
    }
    if (size > static_cast<double>(kMaxPageClassListBytes)) {
      return Refusal(ClassListTooLargeText(IsolatedName(DisplayText(name))));
    }
    auto tables = std::make_unique<ScoreTables>();
    const ImportResult imported = ImportGiven(source, kDataFolder, *tables);
    if (!imported.ok) {
      return Refusal(IsolatedAtStart(ImportFailureLine(imported.failure),
                                     DisplayText(imported.failure.file_name)));
    }
    run_ = std::make_unique<Run>(name, source, *tables, imported.top_scores);
    return val::null();
  }

  // The next piece of the list's bytes (a Uint8Array). Returns {again: true}
  // when the list is Big5 and is to be fed again from its first byte (the
  // CSV so far is dropped); otherwise {csv: the CSV's bytes written since,
  // progress: the text to show}; or {outcome} when the list has ended in a
  // failure or is over the page's limits.
  [[nodiscard]] val Feed(const val& piece) {
    if (!run_ || run_->finished) {
      return Ended(Refusal(""));
    }
    const std::string bytes = PieceOf(piece);
    run_->fed += static_cast<std::int64_t>(bytes.size());
    return Stepped(run_->conversion.Feed(bytes));
  }

  // The end of the list's bytes: {again: true} as Feed, or {outcome}: ok
  // (both downloads then offer this list), the summary, the captions, the
  // number of rows (Rows gives them) and the rest of the CSV with its name.
  [[nodiscard]] val Finish() {
    if (!run_ || run_->finished) {
      return Ended(Refusal(""));
    }
    Run& run = *run_;
    const ClassListStep step = run.conversion.Finish();
    if (step != ClassListStep::kGoOn) {
      return Stepped(step);
    }
    const ClassListCounts& counts = run.conversion.Outcome().counts;
    if (OverPageRows(counts)) {
      return TooLarge();
    }
    const bool any = HasCandidates(counts);
    run.ok = any && run.sinks.Commit();
    run.finished = true;
    val out = val::object();
    out.set("ok", run.ok);
    out.set("summary", Text(any ? ClassListSummary(counts)
                                : NoCandidatesText(IsolatedName(DisplayText(run.name)))));
    out.set("header", ArrayOf(run.shown.Captions(),
                              [](const std::string& caption) { return Text(caption); }));
    out.set("rowCount", static_cast<double>(run.shown.Rows().size()));
    if (run.ok) {
      out.set("csv", Bytes(run.csv.TakeBytes()));
      out.set("csvName", Text(ClassListOutputName(run.name, "csv")));
    }
    return Ended(out);
  }

  // Stops the list being converted: its outcome, which says so.
  [[nodiscard]] val Stop() {
    const std::string name = run_ ? run_->name : std::string();
    run_.reset();
    return Refusal(ClassListStoppedText(IsolatedName(DisplayText(name))));
  }

  // The list's file could not be read (`reason` as the browser says it):
  // the outcome, which says so.
  [[nodiscard]] val Unread(const std::string& reason) {
    const std::string name = run_ ? run_->name : std::string();
    run_.reset();
    return Refusal(ClassListUnreadText(IsolatedName(DisplayText(name)), DisplayText(reason)));
  }

  // The rows `from` up to `to` of the list last finished, each {cells,
  // note}; none when there is none.
  [[nodiscard]] val Rows(double from, double to) const {
    val out = val::array();
    if (!run_ || !run_->finished) {
      return out;
    }
    const std::vector<ShownRow>& rows = run_->shown.Rows();
    const auto first = static_cast<std::size_t>(std::max(0.0, from));
    const auto last = std::min(rows.size(), static_cast<std::size_t>(std::max(0.0, to)));
    for (std::size_t k = first; k < last; ++k) {
      val item = val::object();
      item.set("cells", ArrayOf(rows[k].cells, [](const std::string& cell) { return Text(cell); }));
      item.set("note", rows[k].noted);
      out.call<void>("push", item);
    }
    return out;
  }

  // The last class list that converted and the import it was converted
  // with, for the page's workbook module (web/workbook_binding.cpp), which
  // imports the same files and converts the list again: its name, the
  // import's texts and files; the page adds the list's bytes (classList)
  // from the file it read. Null when there is none.
  [[nodiscard]] val Source() const {
    if (!run_ || !run_->ok) {
      return val::null();
    }
    val out = val::object();
    out.set("name", Text(run_->name));
    for (const char* key : {"lastYear", "thisYear", "group", "files"}) {
      out.set(key, run_->source[key]);
    }
    return out;
  }

  // The bytes of the module's WebAssembly memory, which grows and never
  // shrinks: the most its class lists have needed.
  [[nodiscard]] static double MemoryBytes() { return WasmMemoryBytes(); }

 private:
  // The outcome of a class list that did not convert: its message, no
  // rows, both downloads off.
  [[nodiscard]] static val Refusal(const std::string& summary) {
    val out = val::object();
    out.set("ok", false);
    out.set("summary", Text(summary));
    out.set("header", val::array());
    out.set("rowCount", 0);
    return out;
  }
  [[nodiscard]] static val Ended(const val& outcome) {
    val out = val::object();
    out.set("outcome", outcome);
    return out;
  }
  [[nodiscard]] val TooLarge() {
    const std::string name = run_->name;
    run_.reset();
    return Ended(Refusal(ClassListTooLargeText(IsolatedName(DisplayText(name)))));
  }
  // What a step of the conversion gives the page (Feed).
  [[nodiscard]] val Stepped(ClassListStep step) {
    Run& run = *run_;
    if (step == ClassListStep::kFailed) {
      const ClassListOutcome& outcome = run.conversion.Outcome();
      const std::string why =
          outcome.failure == ClassListFailure::kRefused ? outcome.refusal : run.sinks.Error();
      run_.reset();
      return Ended(Refusal(why));
    }
    val out = val::object();
    if (step == ClassListStep::kFromStart) {
      out.set("again", true);
      return out;
    }
    const ClassListCounts counts = run.conversion.CountsSoFar();
    if (run.fed > kMaxPageClassListBytes || OverPageRows(counts)) {
      return TooLarge();
    }
    out.set("csv", Bytes(run.csv.TakeBytes()));
    out.set("progress", Text(ClassListProgressText(counts)));
    return out;
  }
  // The bytes of a Uint8Array, copied at once.
  [[nodiscard]] static std::string PieceOf(const val& piece) {
    std::string bytes(piece["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", piece);
    return bytes;
  }

  // A class list being converted, or the last one converted: the
  // conversion with its sinks (the CSV, handed to the page a piece at a
  // time, and the rows to show), and the import it is converted with.
  struct Run {
    Run(std::string list_name, val import_source, const ScoreTables& tables,
        const TopScores& top_scores)
        : name(std::move(list_name)), source(std::move(import_source)), table(tables, top_scores) {}
    std::string name;
    val source;
    EquivalenceTable table;
    StringTarget csv;
    CsvRowSink csv_rows{csv, CsvLayout{}};
    ShownRows shown;
    BothSinks sinks{csv_rows, shown};
    ClassListConversion conversion{table, sinks, HeaderRule::kByCaptions};
    std::int64_t fed = 0;
    bool finished = false;
    bool ok = false;
  };

  std::unique_ptr<Run> run_;
};

}  // namespace
}  // namespace tesselin::web

EMSCRIPTEN_BINDINGS(tesselin_class_list) {
  using tesselin::web::ClassLists;
  emscripten::class_<ClassLists>("ClassLists")
      .constructor<>()
      .function("start", &ClassLists::Start)
      .function("feed", &ClassLists::Feed)
      .function("finish", &ClassLists::Finish)
      .function("stop", &ClassLists::Stop)
      .function("unread", &ClassLists::Unread)
      .function("rows", &ClassLists::Rows)
      .function("source", &ClassLists::Source)
      .class_function("memoryBytes", &ClassLists::MemoryBytes);
}
