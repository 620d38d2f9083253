// A stand-in for the drawing module of another version of the program: its
// entry point refuses every caller, as the module of another version does.

#include "draw/drawing.h"

#ifdef _WIN32
#define TESSELIN_DRAW_EXPORT __declspec(dllexport)
#else
#define TESSELIN_DRAW_EXPORT __attribute__((visibility("default")))
#endif

extern "C" TESSELIN_DRAW_EXPORT const void* tesselin_drawing_functions(
    int /*interface_version*/, const char* /*program_version*/) {
  return nullptr;
}
