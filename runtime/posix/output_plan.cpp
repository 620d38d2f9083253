#include "runtime/output_plan.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/errno_text.h"
#include "runtime/output_texts.h"
#include "runtime/posix/resolve_path.h"

namespace tesselin {

OutputPlan PlanOutput(const std::filesystem::path& target) {
  OutputPlan plan;
  const system::ResolvedPath resolved = system::ResolvePath(target);
  if (!resolved.refused_link.empty()) {
    plan.error = SharedFolderLinkText(resolved.refused_link);
    return plan;
  }
  if (resolved.error != 0) {
    plan.error = ErrnoText(resolved.error);
    return plan;
  }
  plan.file = resolved.path;
  if (KindOfOutputName(target) == OutputNameKind::kFolder) {
    const bool not_a_folder =
        resolved.entry || (resolved.exists && !S_ISDIR(resolved.info.st_mode));
    plan.error = ErrnoText(not_a_folder ? ENOTDIR : EISDIR);
    return plan;
  }
  if (resolved.entry) {
    plan.way = OutputWay::kInPlace;
    if (resolved.entry->process == static_cast<long long>(getpid())) {
      // Our own descriptor: written through it, with its own offset and
      // flags, exactly as a write to it from this program.
      const int flags = fcntl(resolved.entry->descriptor, F_GETFL);
      if (flags < 0) {
        plan.error = ErrnoText(ENOENT);  // as open(2) of the entry says
      } else if ((flags & O_ACCMODE) == O_RDONLY) {
        plan.error = ErrnoText(EBADF);
      } else {
        plan.descriptor = resolved.entry->descriptor;
        plan.file.clear();
      }
      return plan;
    }
    // Another process's descriptor: opened by its entry; a regular file
    // behind it is appended to, never truncated under that process.
    struct stat info {};
    if (stat(resolved.path.c_str(), &info) != 0) {
      plan.error = ErrnoText(errno);
    } else {
      plan.append = S_ISREG(info.st_mode);
    }
    return plan;
  }
  if (!resolved.exists) {
    return plan;  // a new file
  }
  if (S_ISDIR(resolved.info.st_mode)) {
    plan.error = ErrnoText(EISDIR);
  } else if (S_ISREG(resolved.info.st_mode)) {
    // Refused where open(2) for writing would refuse it, as the shell's `>`
    // is: checked with the effective ids, so root may replace a 0444 file.
    if (faccessat(AT_FDCWD, resolved.path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
      plan.error = ErrnoText(errno);
    }
  } else {
    plan.way = OutputWay::kInPlace;
  }
  return plan;
}

}  // namespace tesselin
