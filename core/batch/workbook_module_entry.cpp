// The workbook module's entry point: the one symbol it exports.

#include <memory>

#include "core/batch/workbook_module.h"
#include "core/batch/workbook_sink.h"
#include "runtime/loadable_module.h"

namespace tesselin {
namespace {

std::unique_ptr<WorkbookSink> MakeSink() {
  return std::make_unique<WorkbookRowSink>();
}

// Filled by position, so the order must follow the fields of WorkbookFunctions.
constexpr WorkbookFunctions kFunctions = {MakeSink};

}  // namespace
}  // namespace tesselin

// Hands out the table's address, or null when ModuleServes turns down the versions. The table has
// static storage, so the pointer holds while the module stays loaded.
extern "C" TESSELIN_MODULE_EXPORT const void* tesselin_workbook_functions(
    int interface_version, const char* program_version) {
  return tesselin::ModuleServes(interface_version, tesselin::kWorkbookInterfaceVersion,
                                program_version)
             ? &tesselin::kFunctions
             : nullptr;
}
