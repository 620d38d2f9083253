// The drawing module's entry point: the one symbol it exports.

#include <cstring>
#include <optional>
#include <string>

#include "draw/drawing.h"
#include "draw/plot_picture.h"
#include "draw/printed_table.h"
#include "draw/session.h"
#include "runtime/version.h"

#ifdef _WIN32
#define TESSELIN_DRAW_EXPORT __declspec(dllexport)
#else
#define TESSELIN_DRAW_EXPORT __attribute__((visibility("default")))
#endif

namespace tesselin {
namespace {

std::optional<std::string> PlotInSession(const PlotInput& input, PictureFormat format) {
  const DrawingSession session;
  return RenderPlot(input, format);
}

std::optional<std::string> TablePdfInSession(const PrintedTable& table) {
  const DrawingSession session;
  return RenderTablePdf(table);
}

constexpr DrawingFunctions kFunctions = {PlotInSession, TablePdfInSession};

}  // namespace
}  // namespace tesselin

extern "C" TESSELIN_DRAW_EXPORT const tesselin::DrawingFunctions* tesselin_drawing_functions(
    int interface_version, const char* program_version) {
  if (interface_version != tesselin::kDrawingInterfaceVersion || program_version == nullptr ||
      tesselin::ProgramVersion() != program_version) {
    return nullptr;
  }
  return &tesselin::kFunctions;
}
