// The drawing module's entry point: the one symbol it exports.

#include <cstring>
#include <optional>
#include <string>

#include "draw/drawing.h"
#include "draw/plot_picture.h"
#include "draw/printed_table.h"
#include "draw/session.h"
#include "runtime/loadable_module.h"

namespace tesselin {
namespace {

std::optional<std::string> PlotInSession(const PlotInput& input, PictureFormat format) {
  // Declared before the call so that the session exists while RenderPlot runs and ends only after
  // the result has been made.
  const DrawingSession session;
  return RenderPlot(input, format);
}

std::optional<std::string> TablePdfInSession(const PrintedTable& table) {
  const DrawingSession session;
  return RenderTablePdf(table);
}

// Filled by position, so the order must follow the fields of DrawingFunctions.
constexpr DrawingFunctions kFunctions = {PlotInSession, TablePdfInSession};

}  // namespace
}  // namespace tesselin

extern "C" TESSELIN_MODULE_EXPORT const void* tesselin_drawing_functions(
    int interface_version, const char* program_version) {
  // The table has static storage, so the pointer stays valid while the module is loaded. A caller
  // that ModuleServes turns down gets nullptr.
  return tesselin::ModuleServes(interface_version, tesselin::kDrawingInterfaceVersion,
                                program_version)
             ? &tesselin::kFunctions
             : nullptr;
}
