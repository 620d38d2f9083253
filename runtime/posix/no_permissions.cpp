// A system without ACLs or extended attributes (WebAssembly): the mode says
// everything.

#include "runtime/posix/permissions.h"

namespace tesselin::system {

int CopyAclAndAttributes(const std::filesystem::path&, int, const std::filesystem::path&) {
  return 0;
}

int ApplyDefaultAcl(const std::filesystem::path&, int) {
  return 0;
}

}  // namespace tesselin::system
