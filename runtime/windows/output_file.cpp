/*
 * Writes straight to the descriptor in target_fd_, which becomes -1 once closed, so CloseTarget
 * after CloseInPlace does nothing. DuplicateStandardOutput gives a copy of descriptor 1, and
 * opening a named file in place always fails.
 */
#include "runtime/output_file.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <io.h>

#include "runtime/errno_text.h"

namespace tesselin {

bool OutputFile::OpenInPlace(const OutputPlan&) {
  // PlanOutput() writes nothing straight on Windows but standard output.
  return Fail(ErrnoText(ENOTSUP));
}

int OutputFile::DuplicateStandardOutput() {
  const int fd = _dup(1);
  if (fd >= 0) {
    // Text mode would turn each LF into CR LF and change the bytes.
    _setmode(fd, _O_BINARY);
  }
  return fd;
}

bool OutputFile::IsTerminal() const {
  return in_place_ && target_fd_ >= 0 && _isatty(target_fd_) != 0;
}

bool OutputFile::WriteInPlace(std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int written = _write(target_fd_, bytes.data(), chunk);
    if (written <= 0) {
      // A count of zero sets no errno, so it is reported as a full disk.
      const int code = written < 0 ? errno : ENOSPC;
      // A pipe whose reader is gone fails with EINVAL in the C runtime.
      pipe_closed_ = code == EPIPE || code == EINVAL;
      return Fail(ErrnoText(code));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::CloseInPlace(bool ok) {
  // A failed close is reported only if nothing failed before, so the first error stays.
  if (_close(target_fd_) != 0 && ok) {
    ok = Fail(ErrnoText(errno));
  }
  target_fd_ = -1;
  return ok;
}

void OutputFile::CloseTarget() {
  if (target_fd_ >= 0) {
    _close(target_fd_);
    target_fd_ = -1;
  }
}

}  // namespace tesselin
