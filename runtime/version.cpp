/*
 * Returns the version macro as a string, defining a fallback first.
 */
#include "runtime/version.h"

#ifndef TESSELIN_VERSION_TEXT
#define TESSELIN_VERSION_TEXT "1.0.0"
#endif

namespace tesselin {

std::string ProgramVersion() {
  return TESSELIN_VERSION_TEXT;
}

}  // namespace tesselin
