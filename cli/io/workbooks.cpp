#include "cli/io/workbooks.h"

#include "runtime/loadable_module.h"

namespace tesselin::cli {
namespace {

struct Loaded {
  const WorkbookFunctions* functions = nullptr;
  std::string failure;
};

#ifdef TESSELIN_WORKBOOK_MODULE_NAME
Loaded Load() {
  static constexpr LoadableModule kModule = {
      .file_name = TESSELIN_WORKBOOK_MODULE_NAME,
      .from_program = TESSELIN_WORKBOOK_MODULE_FROM_PROGRAM,
      .entry_point = kWorkbookEntryPoint,
      .interface_version = kWorkbookInterfaceVersion,
      .what = "活頁簿模組",
      .program = "tesselin-cli",
      .cannot = "無法寫入 .xlsx 檔，請改用 .csv",
  };
  Loaded loaded;
  loaded.functions = static_cast<const WorkbookFunctions*>(LoadModule(kModule, loaded.failure));
  return loaded;
}
#endif

}  // namespace

const WorkbookFunctions* LoadWorkbooks(std::string& failure) {
#ifdef TESSELIN_WORKBOOK_MODULE_NAME
  static const Loaded loaded = Load();
#else
  static const Loaded loaded = {nullptr, "這個版本的 tesselin-cli 無法寫入 .xlsx 檔，請改用 .csv"};
#endif
  failure = loaded.failure;
  return loaded.functions;
}

}  // namespace tesselin::cli
