#include <atomic>

#include <windows.h>

#include "runtime/signal_cleanup.h"
#include "runtime/system/remove_file.h"

namespace tesselin {

void system::RemoveFileNow(const wchar_t* path) noexcept {
  DeleteFileW(path);
}

namespace {

BOOL WINAPI ConsoleEvent(DWORD) {
  RemoveRegisteredTemporaryFiles();
  return FALSE;  // the default handler then ends the process
}

}  // namespace

void InstallOutputFileSignalHandlers() {
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) {
    SetConsoleCtrlHandler(ConsoleEvent, TRUE);
  }
}

}  // namespace tesselin
