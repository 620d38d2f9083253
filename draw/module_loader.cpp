// Finds and loads the drawing module (LoadDrawing, draw/drawing.h).

#include <string>

#include "draw/drawing.h"
#include "runtime/descriptors.h"
#include "runtime/loadable_module.h"

namespace tesselin {
namespace {

// The descriptors a drawing needs free when it starts: Qt, fontconfig and
// the output take up to about ten (a PNG of plot, measured); the rest is room
// for fonts and systems that take more.
constexpr int kDrawingDescriptors = 16;

}  // namespace

LoadedModule<DrawingFunctions> LoadDrawing() {
  // Qt and the font library it starts end the process (abort) when they run
  // out of descriptors: a run that has too few left is refused first.
  if (!DescriptorsAvailable(kDrawingDescriptors)) {
    return {.functions = nullptr, .failure = TooFewDescriptorsText("畫圖", kDrawingDescriptors)};
  }
#ifdef TESSELIN_DRAW_MODULE_NAME
  static constexpr LoadableModule kModule = {
      .file_name = TESSELIN_DRAW_MODULE_NAME,
      .from_program = TESSELIN_DRAW_MODULE_FROM_PROGRAM,
      .entry_point = kDrawingEntryPoint,
      .interface_version = kDrawingInterfaceVersion,
      .what = "繪圖模組",
      .program = "tesselin-cli",
      .cannot = "無法畫圖",
  };
  return LoadModuleOnce<DrawingFunctions>(kModule);
#else
  return {.functions = nullptr, .failure = "這個版本的 tesselin-cli 沒有繪圖功能"};
#endif
}

}  // namespace tesselin
