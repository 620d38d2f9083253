/*
 * Writes output straight into an existing target, such as a device, a pipe or an inherited
 * descriptor. OpenInPlace sets `target_fd_`, WriteInPlace sends bytes to it, and CloseInPlace or
 * CloseTarget ends its use and sets it back to -1.
 */
#include "runtime/output_file.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "runtime/errno_text.h"

namespace tesselin {

bool OutputFile::OpenInPlace(const OutputPlan& plan) {
  if (plan.descriptor >= 0) {
    // The copy shares offset and flags with the original; numbers from 3 up keep it off the
    // standard streams.
    target_fd_ = fcntl(plan.descriptor, F_DUPFD_CLOEXEC, 3);
  } else {
    do {
      target_fd_ =
          open(plan.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (plan.append ? O_APPEND : 0));
    } while (target_fd_ < 0 && errno == EINTR);
  }
  if (target_fd_ < 0) {
    return Fail(ErrnoText(errno));
  }
  return true;
}

int OutputFile::DuplicateStandardOutput() {
  return fcntl(1, F_DUPFD_CLOEXEC, 3);
}

bool OutputFile::IsTerminal() const {
  return in_place_ && target_fd_ >= 0 && isatty(target_fd_) != 0;
}

bool OutputFile::WriteInPlace(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the rest goes in the next pass.
    const ssize_t written = write(target_fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait for room.
      pollfd room{target_fd_, POLLOUT, 0};
      poll(&room, 1, -1);
      continue;
    }
    if (written <= 0) {
      const int code = written < 0 ? errno : ENOSPC;
      pipe_closed_ = code == EPIPE;
      return Fail(ErrnoText(code));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::CloseInPlace(bool ok) {
  // An earlier failure keeps its own message, and EINTR is not counted as a failed close.
  if (close(target_fd_) != 0 && ok && errno != EINTR) {
    ok = Fail(ErrnoText(errno));
  }
  target_fd_ = -1;
  return ok;
}

void OutputFile::CloseTarget() {
  if (target_fd_ >= 0) {
    close(target_fd_);
    target_fd_ = -1;
  }
}

}  // namespace tesselin
