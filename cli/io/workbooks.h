#pragma once

#include "core/batch/workbook_module.h"
#include "runtime/loadable_module.h"

namespace tesselin::cli {

// The workbook module of this program (core/batch/workbook_module.h), loaded
// on first use and kept loaded: the file tesselin-workbooks.so
// (tesselin-workbooks.dll on Windows) beside the program, else in the
// installation's folder for it (lib/tesselin beside bin/). Gives its
// functions, or nullptr when there is none, it cannot be loaded, or it
// belongs to another version, with why, in Traditional Chinese, naming the
// file and the system's reason; a build without the module says so.
[[nodiscard]] LoadedModule<WorkbookFunctions> LoadWorkbooks();

}  // namespace tesselin::cli
