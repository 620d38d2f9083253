/*
 * Answers questions about streams and folders with POSIX calls; a failed fstat, poll or access
 * counts as no.
 */
#include <cerrno>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/io/system/files.h"

namespace tesselin::cli {

void system::SetBinary(std::FILE* /*file*/) {}

bool system::IsSeekable(std::FILE* file) {
  struct stat info {};
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool system::ReaderHasGone(int code, int fd) {
  if (code == EPIPE) {
    return true;
  }
  // A zero timeout makes poll return at once; POLLERR on a pipe's writing end means its reader has
  // closed.
  pollfd state{fd, POLLOUT, 0};
  return poll(&state, 1, 0) == 1 && (state.revents & POLLERR) != 0;
}

bool system::MayWriteInto(const std::filesystem::path& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

}  // namespace tesselin::cli
