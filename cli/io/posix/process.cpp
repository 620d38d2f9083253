#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "cli/io/process.h"
#include "cli/io/standard_output.h"
#include "runtime/signal_cleanup.h"

namespace tesselin::cli {

void PrepareProcess() {
  InstallOutputFileSignalHandlers();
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
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = argc - 1; i >= 1; --i) {
    args.emplace_back(argv[i]);
  }
  return args;
}

}  // namespace tesselin::cli
