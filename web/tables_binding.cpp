// The page's tables module, loaded only when published tables are first
// given to 成績人數表: the data file `tesselin-cli make --year Y --group G
// TABLE...` builds of them, read and refused as make reads and refuses
// them, so that the first module, which every visit loads, holds no table
// reader. The page writes the file it gives into the first module's data
// folder.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/distribution_file.h"
#include "core/published_table.h"
#include "core/published_table/data_file_from_tables.h"
#include "core/published_table/table_reader.h"
#include "runtime/utf8.h"
#include "web/js_values.h"

namespace tesselin::web {
namespace {

using emscripten::val;

// The data file make builds of the published tables `tables` (an array of
// {name, bytes}) for `year_text` and `group_text`; `kind` says what the
// count columns whose header does not say hold (0 unsaid, 1 counts per
// score as --per-score, 2 cumulative counts as --cumulative). Gives {ok,
// name, bytes, message}: on success the file's name and bytes and
// "NAME：已做出"; on failure make's message, and askKind true when it is only
// that the count kind is to be asked for.
val MakeDataFile(const std::string& year_text, const std::string& group_text, const val& tables,
                 int kind) {
  val out = val::object();
  out.set("ok", false);
  out.set("askKind", false);
  const auto refuse = [&out](const std::string& message) {
    out.set("message", Text(message));
    return out;
  };
  const std::optional<std::string> name = DistributionFileName(year_text, group_text);
  if (!name) {
    return refuse(DataFileNameProblem(year_text, group_text).value_or(""));
  }
  std::vector<PublishedTable> read;
  const auto count = tables["length"].as<std::size_t>();
  for (std::size_t k = 0; k < count; ++k) {
    const std::string table_name = DisplayText(tables[k]["name"].as<std::string>());
    const std::string bytes = BytesOf(tables[k]["bytes"]);
    if (bytes.size() > kMaxTableBytes) {
      return refuse(TableTooLargeText(table_name));
    }
    TableFile file = ReadTableBytes(table_name, bytes);
    if (!file.table) {
      return refuse(file.error);
    }
    read.push_back(std::move(*file.table));
  }
  const CountKind declared = kind == 1   ? CountKind::kPerScore
                             : kind == 2 ? CountKind::kCumulative
                                         : CountKind::kUnknown;
  const DataFileFromTables built = BuildDataFile(read, declared);
  if (!built.ok) {
    out.set("askKind", built.count_kind_unsaid);
    return refuse(!built.problem.empty()
                      ? built.problem
                      : "內部錯誤：做出的資料檔讀回來和表格不同，沒有做出 " + DisplayText(*name));
  }
  out.set("ok", true);
  out.set("name", Text(*name));
  out.set("bytes", Bytes(built.text));
  out.set("message", Text(DisplayText(*name) + "：已做出"));
  return out;
}

}  // namespace
}  // namespace tesselin::web

EMSCRIPTEN_BINDINGS(tesselin_tables) {
  emscripten::function("makeDataFile", &tesselin::web::MakeDataFile);
}
