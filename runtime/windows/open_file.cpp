/*
 * Opens by wide path in binary mode, so bytes arrive untranslated.
 */
#include "runtime/open_file.h"

namespace tesselin {

std::FILE* OpenFileToRead(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"rb");
}

}  // namespace tesselin
