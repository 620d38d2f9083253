#pragma once

#include <string>

#include "core/batch/workbook_module.h"

namespace tesselin::cli {

// The workbook module of this program (core/batch/workbook_module.h), loaded
// on first use and kept loaded: the file tesselin-workbooks.so
// (tesselin-workbooks.dll on Windows) beside the program, else in the
// installation's folder for it (lib/tesselin beside bin/). Returns nullptr
// when there is none, it cannot be loaded, or it belongs to another version,
// and sets `failure` to why, in Traditional Chinese, naming the file and the
// system's reason; a build without the module says so.
[[nodiscard]] const WorkbookFunctions* LoadWorkbooks(std::string& failure);

}  // namespace tesselin::cli
