#include "cli/io/process.h"

#include <csignal>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "cli/io/standard_output.h"
#include "runtime/signal_cleanup.h"

namespace tesselin::cli {

#ifdef _WIN32
namespace {

std::string WideToUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return std::string();
  }
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace
#endif

void PrepareProcess() {
  InstallOutputFileSignalHandlers();
#ifdef _WIN32
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  // A closed pipe and a file-size limit fail the write that meets them; the
  // command then removes its temporary files and ends as it should.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A closed standard stream would be taken by the next file opened, and a
  // command's output would land in it; /dev/full makes every write to a
  // closed standard output fail instead.
  const char* const stand_ins[] = {"/dev/null", "/dev/full", "/dev/null"};
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    int opened = open(stand_ins[fd], fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0 && fd == 1) {
      opened = open("/dev/null", O_WRONLY);
    }
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
    if (fd == 1) {
      NoteStandardOutputClosed();
    }
  }
#endif
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  for (int i = count - 1; i >= 1; --i) {
    args.push_back(WideToUtf8(wide[i]));
  }
  LocalFree(wide);
#else
  for (int i = argc - 1; i >= 1; --i) {
    args.emplace_back(argv[i]);
  }
#endif
  return args;
}

}  // namespace tesselin::cli
