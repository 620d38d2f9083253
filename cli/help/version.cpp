#include "cli/help/version.h"

#include "runtime/version.h"

#include <csv.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/batch/workbook_module.h"

namespace tesselin::cli {
namespace {

// Three numbers as "3.0.3".
std::string Dotted(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

}  // namespace

std::string VersionText() {
  std::string out = "tesselin-cli " + ProgramVersion() + "\n";
  out += "使用的程式庫及其授權：\n";
  out += std::string("  CLI11 ") + CLI11_VERSION + "：BSD-3-Clause\n";
  out += "  nlohmann-json " +
         Dotted(NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR,
                NLOHMANN_JSON_VERSION_PATCH) +
         "：MIT\n";
  out += "  libcsv " + Dotted(CSV_MAJOR, CSV_MINOR, CSV_RELEASE) + "：LGPL-2.1-or-later\n";
  if (const std::string workbooks = WorkbookLibraryText(); !workbooks.empty()) {
    out += "  " + workbooks + "\n";
  }
#ifdef TESSELIN_HAVE_DRAW
  // The Qt of the drawing module, which --version does not load: the one
  // it was built with, which the installation carries or depends on.
  out += std::string("  Qt ") + TESSELIN_DRAW_QT_VERSION + "：LGPL-3.0-only\n";
#endif
  out += "授權全文：隨程式附上的 THIRD-PARTY-NOTICES.txt\n";
  return out;
}

}  // namespace tesselin::cli
