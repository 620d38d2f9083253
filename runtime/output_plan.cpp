/*
 * Classifies an output name by its last component alone, without looking at the disk, so "a/.."
 * counts as a folder.
 */
#include "runtime/output_plan.h"

namespace tesselin {

OutputNameKind KindOfOutputName(const std::filesystem::path& name) {
  if (name.empty()) {
    return OutputNameKind::kEmpty;
  }
  const std::filesystem::path last = name.filename();
  return last.empty() || last == "." || last == ".." ? OutputNameKind::kFolder
                                                     : OutputNameKind::kFile;
}

}  // namespace tesselin
