/*
 * Works out which file an output name leads to and refuses early a target that cannot be written.
 * The path is made absolute, then a link is resolved, and only then are the attributes read, so
 * they describe the file a resolved link names. A refusal is the text in plan.error; a plain file
 * name that does not exist yet passes.
 */
#include "runtime/output_plan.h"

#include <cerrno>
#include <system_error>

#include <windows.h>

#include "runtime/errno_text.h"

namespace tesselin {

OutputPlan PlanOutput(const std::filesystem::path& target) {
  OutputPlan plan;
  std::error_code ec;
  plan.file = std::filesystem::absolute(target, ec);
  if (ec) {
    plan.error = ec.message();
    return plan;
  }
  // A symbolic link is followed: the file it names is replaced and the link
  // stays a link.
  if (std::filesystem::is_symlink(plan.file, ec)) {
    std::filesystem::path named = std::filesystem::weakly_canonical(plan.file, ec);
    // If the link cannot be resolved, the plan keeps the path of the link.
    if (!ec) {
      plan.file = std::move(named);
    }
  }
  const DWORD attributes = GetFileAttributesW(plan.file.c_str());
  if (KindOfOutputName(target) == OutputNameKind::kFolder) {
    const bool file =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    plan.error = ErrnoText(file ? ENOTDIR : EISDIR);
    return plan;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      plan.error = ErrnoText(EISDIR);
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      plan.error = std::system_category().message(ERROR_ACCESS_DENIED);
    }
  }
  return plan;
}

}  // namespace tesselin
