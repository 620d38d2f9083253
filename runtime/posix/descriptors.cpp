/*
 * Tells how many descriptors the process may open, by trying for a wanted count and by reading the
 * soft limit.
 */
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/descriptors.h"

namespace tesselin {

// Takes `count` descriptors at once and gives them all back, so the answer holds only for that
// moment.
bool DescriptorsAvailable(int count) {
  // A descriptor to copy: a standard stream, or the root folder.
  int probe = -1;
  bool own_probe = false;
  for (int fd = 0; fd <= 2 && probe < 0; ++fd) {
    probe = fcntl(fd, F_GETFD) >= 0 ? fd : -1;
  }
  if (probe < 0) {
    probe = open("/", O_RDONLY | O_CLOEXEC);
    own_probe = probe >= 0;
    // The probe opened here is itself one of the wanted descriptors: for a count of 3, two copies
    // remain to be made.
    --count;
  }
  if (probe < 0) {
    return false;
  }
  std::vector<int> taken;
  while (static_cast<int>(taken.size()) < count) {
    const int fd = fcntl(probe, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      break;
    }
    taken.push_back(fd);
  }
  const bool enough = static_cast<int>(taken.size()) >= count;
  for (const int fd : taken) {
    close(fd);
  }
  if (own_probe) {
    close(probe);
  }
  return enough;
}

long long DescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return -1;
  }
  return static_cast<long long>(limit.rlim_cur);
}

}  // namespace tesselin
