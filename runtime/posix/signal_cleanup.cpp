#include <array>
#include <atomic>
#include <csignal>
#include <vector>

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
  // Die of the same signal, so the parent sees the usual status (and a core
  // dump where the signal makes one): it stays blocked until the handler
  // returns, then its default action ends the process.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

// Every signal whose default action ends the process and that a handler can
// catch. SIGPIPE and SIGXFSZ are not among them: the programs ignore both, and
// the write that meets a closed pipe or a file-size limit fails instead.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGALRM,
                              SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGIO
  signals.push_back(SIGIO);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    signals.push_back(number);
  }
#endif
  return signals;
}

// A stack of its own for the handler, so that it also runs when the stack
// has overflowed (SIGSEGV).
alignas(16) std::array<char, 65536> g_handler_stack;

}  // namespace

void InstallOutputFileSignalHandlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) {
    return;
  }
  stack_t stack{};
  stack.ss_sp = g_handler_stack.data();
  stack.ss_size = g_handler_stack.size();
  const bool own_stack = sigaltstack(&stack, nullptr) == 0;
  for (const int signal_number : EndingSignals()) {
    // A signal whose handling was chosen before (ignored, as under nohup, or
    // a sanitizer's report) is left as it is.
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) != 0 || before.sa_handler != SIG_DFL ||
        (before.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    action.sa_flags = own_stack ? SA_ONSTACK : 0;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace tesselin
