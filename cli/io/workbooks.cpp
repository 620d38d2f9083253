/*
 * Loads the workbook module through LoadModuleOnce when the build names one, and otherwise gives
 * null functions with a message that points to .csv.
 */
#include "cli/io/workbooks.h"

#include "runtime/loadable_module.h"

namespace tesselin::cli {

LoadedModule<WorkbookFunctions> LoadWorkbooks() {
#ifdef TESSELIN_WORKBOOK_MODULE_NAME
  static constexpr LoadableModule kModule = {
      .file_name = TESSELIN_WORKBOOK_MODULE_NAME,
      .from_program = TESSELIN_WORKBOOK_MODULE_FROM_PROGRAM,
      .entry_point = kWorkbookEntryPoint,
      .interface_version = kWorkbookInterfaceVersion,
      .what = "活頁簿模組",
      .program = "tesselin-cli",
      .cannot = "無法寫入 .xlsx 檔，請改用 .csv",
  };
  return LoadModuleOnce<WorkbookFunctions>(kModule);
#else
  // Callers must test functions for null before use; failure holds the text to show.
  return {.functions = nullptr,
          .failure = "這個版本的 tesselin-cli 無法寫入 .xlsx 檔，請改用 .csv"};
#endif
}

}  // namespace tesselin::cli
