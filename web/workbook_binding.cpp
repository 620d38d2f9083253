// The page's workbook module, loaded only when 下載 Excel is first pressed:
// the class list the page converted, converted again from the same bytes
// and the same two distribution files (imported here as the page imported
// them, ImportGiven) into the workbook `tesselin-cli batch -o NAME.xlsx` writes, through
// libxlsxwriter in the module's in-memory file system, read back before its
// bytes are given. The page's script hands over what the class list module's
// source() gave, unchanged.

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "core/batch/class_list.h"
#include "core/batch/workbook_sink.h"
#include "core/equivalence_table.h"
#include "core/import_texts.h"
#include "core/score_tables.h"
#include "runtime/utf8.h"
#include "web/given_import.h"
#include "web/js_values.h"

namespace tesselin::web {
namespace {

using emscripten::val;

// The module's own folders: the two distribution files, and the workbook
// before the page takes its bytes.
constexpr char kDataFolder[] = "/data";
constexpr char kWorkbookPath[] = "/workbook/class-list.xlsx";

// The workbook of `source` (what the class list module's source() gave): {ok, bytes, name}
// or {ok: false, error}, the error in Traditional Chinese as batch says it.
val ClassListWorkbook(const val& source) {
  val out = val::object();
  const std::string name = ClassListOutputName(source["name"].as<std::string>(), "xlsx");
  const auto fail = [&out](const std::string& error) {
    out.set("ok", false);
    out.set("error", Text(error));
    return out;
  };
  // Emscripten's C library starts with a umask of 0777, under which the
  // workbook would be a file no one may read: a process's usual one.
  umask(022);
  ScoreTables tables;
  const ImportResult imported = ImportGiven(source, kDataFolder, tables);
  if (!imported.ok) {
    return fail(ImportFailureLine(imported.failure));
  }
  const EquivalenceTable table(tables, imported.top_scores);
  const std::filesystem::path path = kWorkbookPath;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  const std::string list = BytesOf(source["classList"]);
  MemorySource input(list);
  WorkbookRowSink workbook;
  if (!workbook.Open(path, name, TextEncoding::kUtf8)) {
    return fail(workbook.Error());
  }
  const ClassListOutcome outcome =
      ConvertClassList(input, table, workbook, HeaderRule::kByCaptions);
  if (outcome.failure != ClassListFailure::kNone) {
    workbook.Discard();
    return fail(outcome.failure == ClassListFailure::kRefused ? outcome.refusal : workbook.Error());
  }
  if (!HasCandidates(outcome.counts)) {
    workbook.Discard();
    return fail(NoCandidatesText(DisplayText(source["name"].as<std::string>())));
  }
  if (!workbook.Commit()) {
    return fail(workbook.Error());
  }
  std::ifstream read(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(read), std::istreambuf_iterator<char>()};
  read.close();
  std::filesystem::remove(path, error);
  out.set("ok", true);
  out.set("bytes", Bytes(bytes));
  out.set("name", Text(name));
  return out;
}

}  // namespace
}  // namespace tesselin::web

EMSCRIPTEN_BINDINGS(tesselin_workbook) {
  emscripten::function("classListWorkbook", &tesselin::web::ClassListWorkbook);
}
