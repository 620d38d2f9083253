/*
 * Grants every request for descriptors and gives the limit as -1.
 */
#include "runtime/descriptors.h"

namespace tesselin {

bool DescriptorsAvailable(int) {
  return true;
}

long long DescriptorLimit() {
  return -1;
}

}  // namespace tesselin
