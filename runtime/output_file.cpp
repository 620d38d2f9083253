#include "runtime/output_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tesselin {

std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}

namespace {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// The temporary files that a signal handler must remove: fixed slots of
// plain characters, so that the handler touches no allocator and no lock.
constexpr std::size_t kSlotCount = 32;
constexpr std::size_t kSlotLength = 4096;
struct Slot {
  std::atomic<bool> used{false};
  std::array<NativeChar, kSlotLength> path{};
};
std::array<Slot, kSlotCount> g_slots;

// Claims a slot for `path`; returns its index, or kSlotCount when none is free
// or the path is too long (the file is then removed only by the object).
std::size_t ClaimSlot(const std::filesystem::path& path) {
  const auto& native = path.native();
  if (native.size() + 1 > kSlotLength) {
    return kSlotCount;
  }
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    bool expected = false;
    if (g_slots[i].used.load() || !g_slots[i].used.compare_exchange_strong(expected, true)) {
      continue;
    }
    std::copy(native.begin(), native.end(), g_slots[i].path.begin());
    g_slots[i].path[native.size()] = 0;
    return i;
  }
  return kSlotCount;
}

void ReleaseSlot(std::size_t index) {
  if (index < kSlotCount) {
    g_slots[index].path[0] = 0;
    g_slots[index].used.store(false);
  }
}

void RemoveEveryTemporaryFile() {
  for (auto& slot : g_slots) {
    if (slot.used.load() && slot.path[0] != 0) {
#ifdef _WIN32
      DeleteFileW(slot.path.data());
#else
      unlink(slot.path.data());
#endif
    }
  }
}

#ifdef _WIN32
std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}
#endif

// A hidden name in `folder`, unique enough that O_EXCL / CREATE_NEW rarely
// has to try again: ".NAME.XXXXXXXXXXXX.tmp".
std::filesystem::path TemporaryName(const std::filesystem::path& folder,
                                    const std::filesystem::path& name, std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 12; ++i) {
    tag.push_back(kDigits[random() % 36]);
  }
  std::filesystem::path file = std::filesystem::path(".") += name;
  file += std::filesystem::path("." + tag + ".tmp");
  return folder / file;
}

#ifndef _WIN32
// The permissions a new file gets: 0666 less the umask. The umask is read
// from /proc where it can be, so that no other thread ever sees it changed.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) {
      const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
      return static_cast<mode_t>(0666 & ~mask);
    }
  }
  const mode_t mask = umask(022);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::deque<std::string> Components(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) {
      parts.emplace_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// The process and the descriptor that `path` (with no link before its last
// part) names when it is a descriptor entry of /proc: /proc/PID/fd/N or
// /proc/PID/task/TID/fd/N. /proc/self, /proc/thread-self, /dev/fd,
// /dev/stdout and /dev/stderr are links that lead there.
struct DescriptorEntry {
  long long process = -1;
  int descriptor = -1;
};
std::optional<DescriptorEntry> DescriptorEntryOf(std::string_view path) {
  const std::deque<std::string> parts = Components(path);
  const bool direct = parts.size() == 4 && parts[2] == "fd";
  const bool task =
      parts.size() == 6 && parts[2] == "task" && AllDigits(parts[3]) && parts[4] == "fd";
  if (parts.empty() || parts[0] != "proc" || !(direct || task) || !AllDigits(parts[1]) ||
      !AllDigits(parts.back()) || parts.back().size() > 9) {
    return std::nullopt;
  }
  return DescriptorEntry{std::stoll(parts[1]), std::stoi(parts.back())};
}

// Where `target` leads: the link-free path of a file (which may not exist
// yet), or a descriptor entry of /proc; or an errno.
struct Resolved {
  std::string path;
  std::optional<DescriptorEntry> entry;
  bool exists = false;
  struct stat info {};
  int error = 0;
};

Resolved Resolve(const std::filesystem::path& target) {
  Resolved resolved;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
  if (ec) {
    resolved.error = ec.value();
    return resolved;
  }
  std::deque<std::string> rest = Components(absolute.native());
  std::string done;  // empty for the root
  int links = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      done.erase(std::min(done.size(), done.rfind('/')));
      continue;
    }
    const std::string next = done + "/" + part;
    if (rest.empty()) {
      if (const std::optional<DescriptorEntry> entry = DescriptorEntryOf(next)) {
        resolved.path = next;
        resolved.entry = entry;
        return resolved;
      }
    }
    struct stat info {};
    if (lstat(next.c_str(), &info) != 0) {
      // A last part that does not exist is a new file; a folder on the way
      // that does not exist is the shell's "No such file or directory".
      resolved.error = errno == ENOENT && rest.empty() ? 0 : errno;
      resolved.path = next;
      return resolved;
    }
    if (S_ISLNK(info.st_mode)) {
      if (++links > 40) {
        resolved.error = ELOOP;
        return resolved;
      }
      std::string text(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
      const ssize_t size = readlink(next.c_str(), text.data(), text.size());
      if (size < 0) {
        resolved.error = errno;
        return resolved;
      }
      text.resize(static_cast<std::size_t>(size));
      std::deque<std::string> parts = Components(text);
      rest.insert(rest.begin(), parts.begin(), parts.end());
      if (text.starts_with('/')) {
        done.clear();
      }
      continue;
    }
    if (!rest.empty() && !S_ISDIR(info.st_mode)) {
      resolved.error = ENOTDIR;
      return resolved;
    }
    done = next;
    if (rest.empty()) {
      resolved.exists = true;
      resolved.info = info;
    }
  }
  resolved.path = done.empty() ? "/" : done;
  if (!resolved.exists) {
    // The root, or a path of "." and ".." alone.
    resolved.exists = stat(resolved.path.c_str(), &resolved.info) == 0;
  }
  return resolved;
}
#endif

}  // namespace

#ifndef _WIN32

OutputPlan PlanOutput(const std::filesystem::path& target) {
  OutputPlan plan;
  const Resolved resolved = Resolve(target);
  if (resolved.error != 0) {
    plan.error = ErrnoText(resolved.error);
    return plan;
  }
  plan.file = resolved.path;
  if (resolved.entry) {
    plan.way = OutputWay::kStraight;
    if (resolved.entry->process == static_cast<long long>(getpid())) {
      // Our own descriptor: written through it, with its own offset and
      // flags, exactly as a write to it from this program.
      const int flags = fcntl(resolved.entry->descriptor, F_GETFL);
      if (flags < 0) {
        plan.error = ErrnoText(ENOENT);  // as open(2) of the entry says
      } else if ((flags & O_ACCMODE) == O_RDONLY) {
        plan.error = ErrnoText(EBADF);
      } else {
        plan.descriptor = resolved.entry->descriptor;
        plan.file.clear();
      }
      return plan;
    }
    // Another process's descriptor: opened by its entry; a regular file
    // behind it is appended to, never truncated under that process.
    struct stat info {};
    if (stat(resolved.path.c_str(), &info) != 0) {
      plan.error = ErrnoText(errno);
    } else {
      plan.append = S_ISREG(info.st_mode);
    }
    return plan;
  }
  if (!resolved.exists) {
    return plan;  // a new file
  }
  if (S_ISDIR(resolved.info.st_mode)) {
    plan.error = ErrnoText(EISDIR);
  } else if (S_ISREG(resolved.info.st_mode)) {
    // Refused where open(2) for writing would refuse it, as the shell's `>`
    // is: checked with the effective ids, so root may replace a 0444 file.
    if (faccessat(AT_FDCWD, resolved.path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
      plan.error = ErrnoText(errno);
    }
  } else {
    plan.way = OutputWay::kStraight;
  }
  return plan;
}

#else

OutputPlan PlanOutput(const std::filesystem::path& target) {
  OutputPlan plan;
  std::error_code ec;
  plan.file = std::filesystem::absolute(target, ec);
  if (ec) {
    plan.error = ec.message();
    return plan;
  }
  // A symbolic link is followed: the file it names is replaced and the link
  // stays a link.
  if (std::filesystem::is_symlink(plan.file, ec)) {
    std::filesystem::path named = std::filesystem::weakly_canonical(plan.file, ec);
    if (!ec) {
      plan.file = std::move(named);
    }
  }
  const DWORD attributes = GetFileAttributesW(plan.file.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      plan.error = ErrnoText(EISDIR);
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      plan.error = std::system_category().message(ERROR_ACCESS_DENIED);
    }
  }
  return plan;
}

#endif

// ---------------------------------------------------------------------------

struct TemporaryFile::Handle {
#ifdef _WIN32
  HANDLE file = INVALID_HANDLE_VALUE;
#else
  int fd = -1;
#endif
  std::size_t slot = kSlotCount;
  bool unnamed = false;
};

TemporaryFile::TemporaryFile() = default;

TemporaryFile::~TemporaryFile() {
  Discard();
}

bool TemporaryFile::Create(const std::filesystem::path& folder, const std::filesystem::path& name,
                           bool unnamed) {
  Discard();
  error_.clear();
  path_.clear();
  name_.clear();
  std::error_code ec;
  std::filesystem::path where = folder;
  if (where.empty()) {
    where = std::filesystem::temp_directory_path(ec);
    if (ec) {
      where = ".";
    }
  }
  where = std::filesystem::absolute(where, ec);
  std::random_device seed;
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  auto handle = std::make_unique<Handle>();
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path candidate = TemporaryName(where, name, random);
    path_ = candidate;
    name_ = candidate;
    handle->slot = ClaimSlot(candidate);
#ifdef _WIN32
    (void)unnamed;  // a file without a name is Linux's
    // Shared for reading and writing: a writer that names the file itself
    // (libxlsxwriter opens the path it is given) can then write it too.
    handle->file = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle->file != INVALID_HANDLE_VALUE) {
      handle_ = std::move(handle);
      return true;
    }
    const DWORD code = GetLastError();
    ReleaseSlot(handle->slot);
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      error_ = std::system_category().message(static_cast<int>(code));
      return false;
    }
#else
    // Its owner's alone, whatever the umask: it may hold a class's names and
    // scores.
    handle->fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle->fd >= 0) {
      const std::string reopen = "/proc/self/fd/" + std::to_string(handle->fd);
      if (unnamed && access(reopen.c_str(), F_OK) == 0 && unlink(candidate.c_str()) == 0) {
        // Only this process holds it now, by its descriptor.
        ReleaseSlot(handle->slot);
        handle->slot = kSlotCount;
        handle->unnamed = true;
        path_ = reopen;
      }
      handle_ = std::move(handle);
      return true;
    }
    const int code = errno;
    ReleaseSlot(handle->slot);
    if (code != EEXIST) {
      error_ = ErrnoText(code);
      return false;
    }
#endif
  }
  error_ = ErrnoText(EEXIST);
  return false;
}

bool TemporaryFile::Write(std::string_view bytes) {
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  while (!bytes.empty()) {
#ifdef _WIN32
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_->file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      error_ = LastErrorText();
      return false;
    }
#else
    const ssize_t written = write(handle_->fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      error_ = ErrnoText(written < 0 ? errno : ENOSPC);
      return false;
    }
#endif
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

long long TemporaryFile::ReadAt(unsigned long long offset, char* into, std::size_t size) {
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return -1;
  }
#ifdef _WIN32
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(handle_->file, into, chunk, &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      return 0;
    }
    error_ = LastErrorText();
    return -1;
  }
  return got;
#else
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
#endif
}

void TemporaryFile::Discard() {
  if (!handle_) {
    return;
  }
#ifdef _WIN32
  if (handle_->file != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_->file);
  }
  DeleteFileW(path_.c_str());
#else
  if (handle_->fd >= 0) {
    close(handle_->fd);
  }
  if (!handle_->unnamed) {
    unlink(path_.c_str());
  }
#endif
  ReleaseSlot(handle_->slot);
  handle_.reset();
  path_.clear();
}

// ---------------------------------------------------------------------------

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Fail(std::string error, const std::filesystem::path& file) {
  failed_ = true;
  if (error_.empty()) {
    error_ = std::move(error);
    failed_file_ = file;
  }
  return false;
}

bool OutputFile::CreateTemporary() {
  const bool ok = straight_ ? temporary_.Create({}, "tesselin-output", /*unnamed=*/true)
                            : temporary_.Create(target_.parent_path(), target_.filename());
  if (!ok) {
    Fail(temporary_.Error(), temporary_.Name());
  }
  return ok;
}

bool OutputFile::Open(const std::filesystem::path& target, bool hold) {
  if (open_) {
    error_ = "already open";
    return false;
  }
  error_.clear();
  failed_file_.clear();
  failed_ = false;
  pipe_closed_ = false;
  mode_ = -1;
  owner_ = -1;
  group_ = -1;
  const OutputPlan plan = PlanOutput(target);
  if (!plan.error.empty()) {
    return Fail(plan.error);
  }
  straight_ = plan.way == OutputWay::kStraight;
  hold_ = hold;
  if (!straight_) {
    target_ = plan.file;
#ifndef _WIN32
    // The new file gets the permissions, owner and group of the file it
    // replaces (a private file stays private); a file that is new gets
    // those of any new file.
    struct stat old_file {};
    if (stat(target_.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) {
      mode_ = static_cast<int>(old_file.st_mode & 07777);
      owner_ = static_cast<long long>(old_file.st_uid);
      group_ = static_cast<long long>(old_file.st_gid);
    }
#endif
    if (!CreateTemporary()) {
      return false;
    }
    open_ = true;
    return true;
  }
#ifndef _WIN32
  if (plan.descriptor >= 0) {
    target_fd_ = fcntl(plan.descriptor, F_DUPFD_CLOEXEC, 3);
  } else {
    do {
      target_fd_ =
          open(plan.file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (plan.append ? O_APPEND : 0));
    } while (target_fd_ < 0 && errno == EINTR);
  }
  if (target_fd_ < 0) {
    return Fail(ErrnoText(errno));
  }
#else
  return Fail(ErrnoText(ENOTSUP));
#endif
  if (hold_ && !CreateTemporary()) {
    CloseTarget();
    return false;
  }
  open_ = true;
  return true;
}

bool OutputFile::OpenStandardOutput(bool hold) {
  if (open_) {
    error_ = "already open";
    return false;
  }
  error_.clear();
  failed_file_.clear();
  failed_ = false;
  pipe_closed_ = false;
  straight_ = true;
  hold_ = hold;
#ifdef _WIN32
  target_fd_ = _dup(1);
  if (target_fd_ >= 0) {
    _setmode(target_fd_, _O_BINARY);
  }
#else
  target_fd_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
#endif
  if (target_fd_ < 0) {
    return Fail(ErrnoText(errno));
  }
  if (hold_ && !CreateTemporary()) {
    CloseTarget();
    return false;
  }
  open_ = true;
  return true;
}

bool OutputFile::IsTerminal() const {
#ifdef _WIN32
  return straight_ && target_fd_ >= 0 && _isatty(target_fd_) != 0;
#else
  return straight_ && target_fd_ >= 0 && isatty(target_fd_) != 0;
#endif
}

bool OutputFile::WriteStraight(std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    const int written = _write(target_fd_, bytes.data(), chunk);
    if (written <= 0) {
      const int code = written < 0 ? errno : ENOSPC;
      // A pipe whose reader is gone fails with EINVAL in the C runtime.
      pipe_closed_ = code == EPIPE || code == EINVAL;
      return Fail(ErrnoText(code));
    }
#else
    const ssize_t written = write(target_fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait for room.
      pollfd room{target_fd_, POLLOUT, 0};
      poll(&room, 1, -1);
      continue;
    }
    if (written <= 0) {
      const int code = written < 0 ? errno : ENOSPC;
      pipe_closed_ = code == EPIPE;
      return Fail(ErrnoText(code));
    }
#endif
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (!open_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    return false;
  }
  if (straight_ && !hold_) {
    return WriteStraight(bytes);
  }
  if (!temporary_.Write(bytes)) {
    return Fail(temporary_.Error(), temporary_.Name());
  }
  return true;
}

bool OutputFile::Restart() {
  if (!open_ || (straight_ && !hold_)) {
    return false;
  }
  temporary_.Discard();
  error_.clear();
  failed_file_.clear();
  failed_ = false;
  return CreateTemporary();
}

bool OutputFile::CopyHeldBytes() {
  std::string chunk(1 << 20, '\0');
  unsigned long long offset = 0;
  for (;;) {
    const long long got = temporary_.ReadAt(offset, chunk.data(), chunk.size());
    if (got < 0) {
      return Fail(temporary_.Error(), temporary_.Name());
    }
    if (got == 0) {
      return true;
    }
    if (!WriteStraight(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
      return false;
    }
    offset += static_cast<unsigned long long>(got);
  }
}

bool OutputFile::ReplaceTarget(bool replace) {
  TemporaryFile::Handle& handle = *temporary_.handle_;
  const std::filesystem::path temporary = temporary_.Path();
#ifdef _WIN32
  bool ok = FlushFileBuffers(handle.file) != 0;
  if (!ok) {
    Fail(LastErrorText(), temporary);
  }
  CloseHandle(handle.file);
  handle.file = INVALID_HANDLE_VALUE;
  if (ok && !MoveFileExW(temporary.c_str(), target_.c_str(),
                         (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    target_exists_ = !replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS);
    ok = Fail(LastErrorText());
  }
#else
  if (mode_ >= 0 && (static_cast<long long>(geteuid()) != owner_ ||
                     static_cast<long long>(getegid()) != group_)) {
    // Root keeps a user's file the user's; others keep the group where they
    // may. Where the system refuses, the file is ours, as with any new file.
    if (fchown(handle.fd, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) != 0) {
      [[maybe_unused]] const int ignored =
          fchown(handle.fd, static_cast<uid_t>(-1), static_cast<gid_t>(group_));
    }
  }
  const mode_t mode = mode_ >= 0 ? static_cast<mode_t>(mode_) : NewFileMode();
  bool ok = fchmod(handle.fd, mode) == 0 || Fail(ErrnoText(errno), temporary);
  if (ok && fsync(handle.fd) != 0 && errno != EINVAL && errno != EROFS) {
    ok = Fail(ErrnoText(errno), temporary);
  }
  if (close(handle.fd) != 0 && ok) {
    ok = Fail(ErrnoText(errno), temporary);
  }
  handle.fd = -1;
  if (ok && replace && rename(temporary.c_str(), target_.c_str()) != 0) {
    ok = Fail(ErrnoText(errno));
  }
  if (ok && !replace) {
    int code = 0;
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
      code = errno;
    }
    // A file system without that rename: a hard link, which never replaces
    // either, then the temporary name goes.
    const bool link_instead = code == EINVAL || code == ENOSYS || code == ENOTSUP;
#else
    const bool link_instead = true;
#endif
    if (link_instead) {
      code = link(temporary.c_str(), target_.c_str()) == 0 ? 0 : errno;
      if (code == 0) {
        unlink(temporary.c_str());
      }
    }
    if (code != 0) {
      target_exists_ = code == EEXIST;
      ok = Fail(ErrnoText(code));
    }
  }
#endif
  if (!ok) {
    return false;
  }
  // The file is the target now: nothing to remove.
  ReleaseSlot(handle.slot);
  temporary_.handle_.reset();
  temporary_.path_.clear();
  return true;
}

bool OutputFile::CommitWithoutReplacing() {
  target_exists_ = false;
  if (open_ && !failed_ && straight_) {
    // A device or a FIFO is a target that is there.
    target_exists_ = true;
    Fail(ErrnoText(EEXIST));
  }
  if (!open_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    Discard();
    return false;
  }
  const bool ok = ReplaceTarget(/*replace=*/false);
  Discard();
  return ok;
}

void OutputFile::CloseTarget() {
  if (target_fd_ >= 0) {
#ifdef _WIN32
    _close(target_fd_);
#else
    close(target_fd_);
#endif
    target_fd_ = -1;
  }
}

bool OutputFile::Commit() {
  if (!open_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    Discard();
    return false;
  }
  bool ok = true;
  if (!straight_) {
    ok = ReplaceTarget();
  } else {
    if (hold_) {
      ok = CopyHeldBytes();
    }
#ifdef _WIN32
    if (_close(target_fd_) != 0 && ok) {
      ok = Fail(ErrnoText(errno));
    }
#else
    if (close(target_fd_) != 0 && ok && errno != EINTR) {
      ok = Fail(ErrnoText(errno));
    }
#endif
    target_fd_ = -1;
  }
  Discard();
  return ok;
}

void OutputFile::Discard() {
  temporary_.Discard();
  CloseTarget();
  open_ = false;
}

// ---------------------------------------------------------------------------

#ifdef _WIN32
namespace {
BOOL WINAPI ConsoleEvent(DWORD) {
  RemoveEveryTemporaryFile();
  return FALSE;  // the default handler then ends the process
}
}  // namespace

void InstallOutputFileSignalHandlers() {
  static std::atomic<bool> installed{false};
  if (!installed.exchange(true)) {
    SetConsoleCtrlHandler(ConsoleEvent, TRUE);
  }
}
#else
namespace {
extern "C" void EndOnSignal(int signal_number) {
  RemoveEveryTemporaryFile();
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
#endif

}  // namespace tesselin
