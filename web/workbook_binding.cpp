// The page's workbook module, loaded only when 下載 Excel is first pressed:
// the class list the page converted, converted again from the same bytes
// and the same two distribution files (imported here as the page imported
// them) into the workbook `tesselin-cli batch -o NAME.xlsx` writes, through
// libxlsxwriter in the module's in-memory file system, read back before its
// bytes are given. The page's script hands over what the main module's
// classListSource() gave, unchanged.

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
#include "core/import.h"
#include "core/import_texts.h"
#include "core/score_tables.h"
#include "runtime/paths.h"
#include "runtime/utf8.h"
#include "web/js_values.h"

namespace tesselin::web {
namespace {

using emscripten::val;

// The module's own folders: the two distribution files, and the workbook
// before the page takes its bytes.
constexpr char kDataFolder[] = "/data";
constexpr char kWorkbookPath[] = "/workbook/class-list.xlsx";

// The workbook of `source` (what classListSource() gave): {ok, bytes, name}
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
  std::error_code error;
  const std::filesystem::path data_folder = kDataFolder;
  std::filesystem::remove_all(data_folder, error);
  std::filesystem::create_directories(data_folder, error);
  const val files = source["files"];
  for (unsigned k = 0; k < files["length"].as<unsigned>(); ++k) {
    const val file = files[k];
    std::ofstream write(data_folder / PathFromUtf8(file["name"].as<std::string>()),
                        std::ios::binary);
    const std::string bytes = BytesOf(file["bytes"]);
    write.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ScoreTables tables;
  const ImportResult imported =
      ImportTables(data_folder, source["lastYear"].as<std::string>(),
                   source["thisYear"].as<std::string>(), source["group"].as<std::string>(), tables);
  if (!imported.ok) {
    return fail(ImportFailureLine(imported.failure));
  }
  const EquivalenceTable table(tables, imported.top_scores);
  const std::filesystem::path path = kWorkbookPath;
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
