#include "cli/io/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

#ifndef _WIN32
#include <poll.h>
#endif

#include "cli/commands/commands.h"
#include "cli/text/diagnostics.h"
#include "runtime/errno_text.h"

namespace tesselin::cli {
namespace {

bool g_stdout_was_closed = false;

#ifndef _WIN32
bool IsClosedPipe(int code) {
  return code == EPIPE;
}
#else
bool IsClosedPipe(int code) {
  return code == EPIPE || code == EINVAL;
}
#endif

// True when `fd` is a pipe or socket whose reader has gone: the errno of
// the write that met it may be long overwritten when the stream is flushed.
bool ReaderGone(int fd) {
#ifdef _WIN32
  (void)fd;
  return false;
#else
  pollfd state{fd, POLLOUT, 0};
  return poll(&state, 1, 0) == 1 && (state.revents & POLLERR) != 0;
#endif
}

}  // namespace

bool IsStandardStreamName(std::string_view name) {
  return name.empty() || name == "-";
}

void NoteStandardOutputClosed() {
  g_stdout_was_closed = true;
}

bool StandardOutputWasClosed() {
  return g_stdout_was_closed;
}

int FinishStandardOutput(int status) {
  errno = 0;
  std::cout.flush();
  const bool ok = static_cast<bool>(std::cout) && std::fflush(stdout) == 0 &&
                  !std::ferror(stdout) && !g_stdout_was_closed;
  if (ok) {
    return status;
  }
  const int code = errno;
  if (!IsClosedPipe(code) && !ReaderGone(/*standard output*/ 1)) {
    PrintError(
        "無法寫入標準輸出（" +
        (g_stdout_was_closed ? std::string("標準輸出已關閉") : ErrnoText(code != 0 ? code : EIO)) +
        "）");
  }
  return kExitFailure;
}

}  // namespace tesselin::cli
