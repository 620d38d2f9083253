#include <atomic>
#include <csignal>

#include <windows.h>

#include "runtime/signal_cleanup.h"
#include "runtime/system/remove_file.h"

namespace tesselin {

void system::RemoveFileNow(const wchar_t* path) noexcept {
  DeleteFileW(path);
}

namespace {

extern "C" void EndOnSignal(int signal_number) {
  RemoveRegisteredTemporaryFiles();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

BOOL WINAPI ConsoleEvent(DWORD) {
  RemoveRegisteredTemporaryFiles();
  return FALSE;  // the default handler then ends the process
}

}  // namespace

void InstallOutputFileSignalHandlers() {
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) {
    SetConsoleCtrlHandler(ConsoleEvent, TRUE);
    // The C runtime's signals that end the process: abort() and faults.
    for (const int signal_number : {SIGABRT, SIGSEGV, SIGILL, SIGFPE}) {
      std::signal(signal_number, EndOnSignal);
    }
  }
}

}  // namespace tesselin
