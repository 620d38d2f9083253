// A stand-in for the drawing module of another version of the program: its
// entry point refuses every caller, as the module of another version does.

#include "draw/drawing.h"

// TESSELIN_MODULE_EXPORT comes from the build, as for every module.
extern "C" TESSELIN_MODULE_EXPORT const void* tesselin_drawing_functions(
    int /*interface_version*/, const char* /*program_version*/) {
  return nullptr;
}
