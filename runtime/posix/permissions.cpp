#include "runtime/posix/permissions.h"

#include <cerrno>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <sys/acl.h>

namespace tesselin::system {
namespace {

// An acl_t that frees itself.
class Acl {
 public:
  explicit Acl(acl_t acl) : acl_(acl) {}
  ~Acl() {
    if (acl_ != nullptr) {
      acl_free(acl_);
    }
  }
  Acl(const Acl&) = delete;
  Acl& operator=(const Acl&) = delete;
  [[nodiscard]] acl_t Get() const { return acl_; }

 private:
  acl_t acl_;
};

}  // namespace

int CopyAclAndAttributes(const std::filesystem::path& from, int fd,
                         const std::filesystem::path& path) {
  // Extended attributes first, the ACLs' own left to libacl: ignored where
  // one cannot be set (trusted.* for a user, a file system without them).
  [[maybe_unused]] const int attributes =
      attr_copy_file(from.c_str(), path.c_str(), attr_copy_check_permissions, nullptr);
  const Acl acl(acl_get_file(from.c_str(), ACL_TYPE_ACCESS));
  if (acl.Get() == nullptr) {
    // No ACL on that file system: the mode says everything.
    return errno == ENOTSUP || errno == ENOSYS ? 0 : errno;
  }
  // Given even when it says no more than the mode: it then takes away what
  // a default ACL of the folder gave the temporary file.
  return acl_set_fd(fd, acl.Get()) == 0 ? 0 : errno;
}

int ApplyDefaultAcl(const std::filesystem::path& folder, int fd) {
  const Acl given(acl_get_file(folder.c_str(), ACL_TYPE_DEFAULT));
  if (given.Get() == nullptr) {
    return errno == ENOTSUP || errno == ENOSYS || errno == ENOENT ? 0 : -errno;
  }
  if (acl_entries(given.Get()) <= 0) {
    return 0;
  }
  // As the kernel gives it to a file created with mode 0666: the owner, the
  // mask (the group without one) and others lose what 0666 has not.
  bool has_mask = false;
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(given.Get(), which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_tag_t tag{};
    has_mask = has_mask || (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK);
  }
  for (int which = ACL_FIRST_ENTRY; acl_get_entry(given.Get(), which, &entry) == 1;
       which = ACL_NEXT_ENTRY) {
    acl_tag_t tag{};
    acl_permset_t permissions = nullptr;
    if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permissions) != 0) {
      continue;
    }
    if (tag == ACL_USER_OBJ || tag == ACL_OTHER || tag == ACL_MASK ||
        (tag == ACL_GROUP_OBJ && !has_mask)) {
      acl_delete_perm(permissions, ACL_EXECUTE);
      acl_set_permset(entry, permissions);
    }
  }
  return acl_set_fd(fd, given.Get()) == 0 ? 1 : -errno;
}

}  // namespace tesselin::system
