/*
 * Builds a file under a temporary name and puts it in place of its target only once it is
 * complete. The order is CreateNamed, Write and ReadAt, Seal, then MoveTo; Discard, which the
 * destructor also calls, removes a file that was never moved. An empty `handle_` means there is no
 * file. While a named file exists it is also registered for removal on a signal, so each path that
 * gives up the name must unregister it too.
 */
#include "runtime/temporary_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/errno_text.h"
#include "runtime/posix/permissions.h"
#include "runtime/signal_cleanup.h"

namespace tesselin {
namespace {

// The permissions a new file gets: 0666 less the umask. The umask is read
// from /proc where it can be, so that no other thread ever sees it changed.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      // Skips the six characters of the label and reads octal: a mask of 0022 gives 0666 & ~0022 =
      // 0644.
      const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
      return static_cast<mode_t>(0666 & ~mask);
    }
  }
  // umask() can only be read by setting it, so the old value is put back at once.
  const mode_t mask = umask(022);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

// Follows links. For a missing path or anything but a regular file the result keeps its defaults;
// Seal takes a negative mode to mean that there is no file to copy from.
FileOwnership OwnershipOf(const std::filesystem::path& path) {
  FileOwnership ownership;
  struct stat file {};
  if (stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode)) {
    ownership.mode = static_cast<int>(file.st_mode & 07777);
    ownership.owner = static_cast<long long>(file.st_uid);
    ownership.group = static_cast<long long>(file.st_gid);
    ownership.file = path;
  }
  return ownership;
}

// `fd` goes back to -1 once Seal has closed it, while the handle stays until the file is moved or
// discarded. With `unnamed` set there is no directory entry left to unlink.
struct TemporaryFile::Handle {
  int fd = -1;
  std::size_t entry = kNotRegistered;
  bool unnamed = false;
};

TemporaryFile::TemporaryFile() = default;

TemporaryFile::~TemporaryFile() {
  Discard();
}

TemporaryFile::Attempt TemporaryFile::CreateNamed(const std::filesystem::path& candidate,
                                                  bool unnamed) {
  auto handle = std::make_unique<Handle>();
  // Registered before the file is made, so a signal just after open() still finds the name.
  handle->entry = RegisterTemporaryFile(candidate);
  // Its owner's alone, whatever the umask: it may hold a class's names and
  // scores.
  handle->fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (handle->fd >= 0) {
    const std::string reopen = "/proc/self/fd/" + std::to_string(handle->fd);
    // The /proc entry is checked before the name is unlinked, since afterwards it is the only path
    // to the file.
    if (unnamed && access(reopen.c_str(), F_OK) == 0 && unlink(candidate.c_str()) == 0) {
      // Only this process holds it now, by its descriptor.
      UnregisterTemporaryFile(handle->entry);
      handle->entry = kNotRegistered;
      handle->unnamed = true;
      path_ = reopen;
    }
    handle_ = std::move(handle);
    return Attempt::kMade;
  }
  const int code = errno;
  UnregisterTemporaryFile(handle->entry);
  // O_EXCL refuses a name in use, even by a link. That is reported apart from real failures, with
  // `error_` left alone.
  if (code == EEXIST) {
    return Attempt::kTaken;
  }
  refusal_ =
      code == EACCES || code == EPERM ? ReplaceRefusal::kClosedFolder : ReplaceRefusal::kNone;
  error_ = ErrnoText(code);
  return Attempt::kFailed;
}

bool TemporaryFile::Write(std::string_view bytes) {
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  while (!bytes.empty()) {
    const ssize_t written = write(handle_->fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      error_ = ErrnoText(written < 0 ? errno : ENOSPC);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Reads at a given offset without moving the one Write uses, so both can be mixed. May return
// fewer bytes than asked, and 0 at the end of the file.
long long TemporaryFile::ReadAt(unsigned long long offset, char* into, std::size_t size) {
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return -1;
  }
  for (;;) {
    const ssize_t got = pread(handle_->fd, into, size, static_cast<off_t>(offset));
    if (got >= 0) {
      return got;
    }
    if (errno != EINTR) {
      error_ = ErrnoText(errno);
      return -1;
    }
  }
}

// Sets owner, then mode, then ACL, and last syncs and closes. The order matters: fchown can clear
// set-id bits that fchmod gives, and fchmod would alter the mask of an ACL already set.
bool TemporaryFile::Seal(const FileOwnership& ownership) {
  if (!handle_ || handle_->fd < 0) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  const int fd = handle_->fd;
  if (ownership.mode >= 0 && (static_cast<long long>(geteuid()) != ownership.owner ||
                              static_cast<long long>(getegid()) != ownership.group)) {
    // Root keeps a user's file the user's; others keep the group where they
    // may. Where the system refuses, the file is ours, as with any new file.
    if (fchown(fd, static_cast<uid_t>(ownership.owner), static_cast<gid_t>(ownership.group)) != 0) {
      // An id of -1 leaves the owner as it is, so only the group is tried.
      [[maybe_unused]] const int ignored =
          fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(ownership.group));
    }
  }
  bool ok = true;
  if (ownership.mode >= 0) {
    if (fchmod(fd, static_cast<mode_t>(ownership.mode)) != 0) {
      error_ = ErrnoText(errno);
      ok = false;
    } else if (const int code = system::CopyAclAndAttributes(ownership.file, fd, path_);
               code != 0) {
      error_ = ErrnoText(code);
      ok = false;
    }
  } else if (const int given = system::ApplyDefaultAcl(name_.parent_path(), fd); given < 0) {
    error_ = ErrnoText(-given);
    ok = false;
  } else if (given == 0 && fchmod(fd, NewFileMode()) != 0) {
    error_ = ErrnoText(errno);
    ok = false;
  }
  // EINVAL and EROFS mean the descriptor cannot be synced at all, which is no loss of data.
  if (ok && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    error_ = ErrnoText(errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    error_ = ErrnoText(errno);
    ok = false;
  }
  // Cleared even when the close failed, so that Discard does not close a number that may since
  // have been reused.
  handle_->fd = -1;
  return ok;
}

// Call after Seal: dropping the handle does not close a descriptor. On failure the handle stays,
// so the temporary file can still be discarded.
bool TemporaryFile::MoveTo(const std::filesystem::path& target, bool replace) {
  target_existed_ = false;
  refusal_ = ReplaceRefusal::kNone;
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  int code = 0;
  if (replace) {
    code = rename(path_.c_str(), target.c_str()) == 0 ? 0 : errno;
  } else {
#ifdef RENAME_NOREPLACE
    // Checks and renames in one step, so a target made by another process meanwhile gives EEXIST
    // and is not overwritten.
    if (renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      code = errno;
    }
    // A file system without that rename: a hard link, which never replaces
    // either, then the temporary name goes.
    const bool link_instead = code == EINVAL || code == ENOSYS || code == ENOTSUP;
#else
    const bool link_instead = true;
#endif
    if (link_instead) {
      code = link(path_.c_str(), target.c_str()) == 0 ? 0 : errno;
      if (code == 0) {
        unlink(path_.c_str());
      }
    }
    target_existed_ = code == EEXIST;
  }
  if (code != 0) {
    struct stat folder {};
    const bool sticky =
        stat(target.parent_path().c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0;
    // In a sticky folder only certain owners may replace an entry, so EPERM or EACCES there gets
    // its own refusal; without the sticky bit the same errors give kNone.
    refusal_ = code == EBUSY                                 ? ReplaceRefusal::kMountPoint
               : (code == EPERM || code == EACCES) && sticky ? ReplaceRefusal::kStickyFolder
                                                             : ReplaceRefusal::kNone;
    error_ = ErrnoText(code);
    return false;
  }
  // The file is the target now: nothing to remove.
  UnregisterTemporaryFile(handle_->entry);
  handle_.reset();
  path_.clear();
  return true;
}

// Does nothing without a handle, so it may be called again or after MoveTo. The name is unlinked
// before it is unregistered, so a signal in between still finds it listed.
void TemporaryFile::Discard() {
  if (!handle_) {
    return;
  }
  if (handle_->fd >= 0) {
    close(handle_->fd);
  }
  if (!handle_->unnamed) {
    unlink(path_.c_str());
  }
  UnregisterTemporaryFile(handle_->entry);
  handle_.reset();
  path_.clear();
}

// Gives an empty path whatever the file.
std::filesystem::path LibraryScratchFolder(const std::filesystem::path& /*file*/) {
  return {};
}

}  // namespace tesselin
