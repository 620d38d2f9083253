/*
 * Rebuilds an import from a JavaScript object: the data folder is emptied, the object's files are
 * written into it, and ImportTables reads them back from there with the three texts. Files must be
 * on disk before that last call, since it is given only the folder.
 */
#include "web/given_import.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "runtime/paths.h"
#include "web/js_values.h"

namespace tesselin::web {

ImportResult ImportGiven(const emscripten::val& source, const std::filesystem::path& data_folder,
                         ScoreTables& tables) {
  std::error_code error;
  std::filesystem::remove_all(data_folder, error);
  std::filesystem::create_directories(data_folder, error);
  const emscripten::val files = source["files"];
  const auto count = files["length"].as<unsigned>();
  for (unsigned k = 0; k < count; ++k) {
    const emscripten::val file = files[k];
    const std::string bytes = BytesOf(file["bytes"]);
    // C's streams, as the core reads files.
    const std::filesystem::path path = data_folder / PathFromUtf8(file["name"].as<std::string>());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
      continue;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that the stream is closed even after a short write; it also flushes,
    // so a write error may show only here.
    if (std::fclose(out) != 0 || !written) {
      std::filesystem::remove(path, error);
    }
  }
  return ImportTables(data_folder, source["lastYear"].as<std::string>(),
                      source["thisYear"].as<std::string>(), source["group"].as<std::string>(),
                      tables);
}

}  // namespace tesselin::web
