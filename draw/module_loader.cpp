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

struct Loaded {
  const DrawingFunctions* functions = nullptr;
  std::string failure;
};

#ifdef TESSELIN_DRAW_MODULE_NAME
Loaded Load() {
  static constexpr LoadableModule kModule = {
      .file_name = TESSELIN_DRAW_MODULE_NAME,
      .from_program = TESSELIN_DRAW_MODULE_FROM_PROGRAM,
      .entry_point = kDrawingEntryPoint,
      .interface_version = kDrawingInterfaceVersion,
      .what = "繪圖模組",
      .program = "tesselin-cli",
      .cannot = "無法畫圖",
  };
  Loaded loaded;
  loaded.functions = static_cast<const DrawingFunctions*>(LoadModule(kModule, loaded.failure));
  return loaded;
}
#endif

}  // namespace

const DrawingFunctions* LoadDrawing(std::string& failure) {
  // Qt and the font library it starts end the process (abort) when they run
  // out of descriptors: a run that has too few left is refused first.
  if (!DescriptorsAvailable(kDrawingDescriptors)) {
    failure = TooFewDescriptorsText("畫圖", kDrawingDescriptors);
    return nullptr;
  }
#ifdef TESSELIN_DRAW_MODULE_NAME
  static const Loaded loaded = Load();
#else
  static const Loaded loaded = {nullptr, "這個版本的 tesselin-cli 沒有繪圖功能"};
#endif
  failure = loaded.failure;
  return loaded.functions;
}

}  // namespace tesselin
