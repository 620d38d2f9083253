// Finds and loads the drawing module (LoadDrawing, draw/drawing.h).

#include <string>

#include "draw/drawing.h"
#include "runtime/loadable_module.h"

namespace tesselin {

const DrawingFunctions* LoadDrawing(std::string& failure) {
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
  return LoadModuleOnce<DrawingFunctions>(kModule, failure);
#else
  failure = "這個版本的 tesselin-cli 沒有繪圖功能";
  return nullptr;
#endif
}

}  // namespace tesselin
