#include <atomic>
#include <csignal>

#include <unistd.h>

#include "runtime/signal_cleanup.h"
#include "runtime/system/remove_file.h"

namespace tesselin {

void system::RemoveFileNow(const char* path) noexcept {
  unlink(path);
}

namespace {

extern "C" void EndOnSignal(int signal_number) {
  RemoveRegisteredTemporaryFiles();
  // Die of the same signal, so the parent sees the usual status.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

}  // namespace

void InstallOutputFileSignalHandlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) {
    return;
  }
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace tesselin
