/*
 * Recognises the names of standard streams, remembers whether standard output was closed at the
 * start, and turns a failed last flush into an exit status.
 */
#include "cli/io/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <system_error>

#include "cli/commands/commands.h"
#include "cli/io/system/files.h"
#include "cli/text/diagnostics.h"
#include "runtime/errno_text.h"

namespace tesselin::cli {
namespace {

bool g_stdout_was_closed = false;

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
  // Cleared so that an error left by earlier calls is not taken for the flush's own.
  errno = 0;
  std::cout.flush();
  const bool ok = static_cast<bool>(std::cout) && std::fflush(stdout) == 0 &&
                  !std::ferror(stdout) && !g_stdout_was_closed;
  if (ok) {
    return status;
  }
  const int code = errno;
  if (!system::ReaderHasGone(code, /*standard output*/ 1)) {
    // A stream that failed earlier can leave errno at 0 here; EIO then stands in as the cause.
    PrintError(
        "無法寫入標準輸出（" +
        (g_stdout_was_closed ? std::string("標準輸出已關閉") : ErrnoText(code != 0 ? code : EIO)) +
        "）");
  }
  return kExitFailure;
}

}  // namespace tesselin::cli
