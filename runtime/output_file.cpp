#include "runtime/output_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tesselin {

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

#ifndef _WIN32
std::string SystemErrorText(int code) {
  return std::generic_category().message(code);
}
#endif

// A name for the temporary file beside `target`: hidden, and unique enough
// that O_EXCL / CREATE_NEW rarely has to try again.
std::filesystem::path TemporaryName(const std::filesystem::path& target, std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string tag;
  for (int i = 0; i < 12; ++i) {
    tag.push_back(kDigits[random() % 36]);
  }
  std::filesystem::path name = target.filename();
  name += std::filesystem::path("." + tag + ".tmp");
  return target.parent_path() / (std::filesystem::path(".") += name);
}

}  // namespace

struct OutputFile::Handle {
#ifdef _WIN32
  HANDLE file = INVALID_HANDLE_VALUE;
#else
  int fd = -1;
#endif
  std::size_t slot = kSlotCount;
};

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
  Discard();
}

bool OutputFile::Open(const std::filesystem::path& target) {
  if (handle_) {
    error_ = "already open";
    return false;
  }
  error_.clear();
  failed_ = false;
  std::error_code ec;
  target_ = std::filesystem::absolute(target, ec);
  if (ec) {
    error_ = ec.message();
    return false;
  }
  // A symbolic link is followed: the file it names is replaced and the link
  // stays a link.
  if (std::filesystem::is_symlink(target_, ec)) {
    std::filesystem::path named = std::filesystem::weakly_canonical(target_, ec);
    if (!ec) {
      target_ = std::move(named);
    }
  }
#ifndef _WIN32
  // The new file gets the permissions of the file it replaces (a private file
  // stays private); a file that is new gets those of any new file.
  struct stat old_file {};
  mode_ = stat(target_.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)
              ? static_cast<int>(old_file.st_mode & 07777)
              : -1;
#endif
  std::random_device seed;
  std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
  auto handle = std::make_unique<Handle>();
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::filesystem::path candidate = TemporaryName(target_, random);
    handle->slot = ClaimSlot(candidate);
#ifdef _WIN32
    // Shared for reading and writing: a writer that names the file itself
    // (libxlsxwriter opens the path it is given) can then write it too.
    handle->file = CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle->file != INVALID_HANDLE_VALUE) {
      temporary_ = candidate;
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
    // A file that replaces another is its owner's alone until it is whole.
    handle->fd =
        open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_ >= 0 ? 0600 : 0666);
    if (handle->fd >= 0) {
      temporary_ = candidate;
      handle_ = std::move(handle);
      return true;
    }
    const int code = errno;
    ReleaseSlot(handle->slot);
    if (code != EEXIST) {
      error_ = SystemErrorText(code);
      return false;
    }
#endif
  }
  error_ = "no free temporary name";
  return false;
}

bool OutputFile::Write(std::string_view bytes) {
  if (!handle_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    return false;
  }
  while (!bytes.empty()) {
#ifdef _WIN32
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_->file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      error_ = std::system_category().message(static_cast<int>(GetLastError()));
      failed_ = true;
      return false;
    }
#else
    const ssize_t written = write(handle_->fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      error_ = SystemErrorText(written < 0 ? errno : ENOSPC);
      failed_ = true;
      return false;
    }
#endif
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::Commit() {
  if (!handle_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    Discard();
    return false;
  }
#ifdef _WIN32
  bool ok = FlushFileBuffers(handle_->file) != 0;
  if (!ok) {
    error_ = std::system_category().message(static_cast<int>(GetLastError()));
  }
  CloseHandle(handle_->file);
  handle_->file = INVALID_HANDLE_VALUE;
  if (ok && !MoveFileExW(temporary_.c_str(), target_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error_ = std::system_category().message(static_cast<int>(GetLastError()));
    ok = false;
  }
#else
  bool ok = mode_ < 0 || fchmod(handle_->fd, static_cast<mode_t>(mode_)) == 0;
  if (!ok) {
    error_ = SystemErrorText(errno);
  }
  if (ok && fsync(handle_->fd) != 0 && errno != EINVAL && errno != EROFS) {
    error_ = SystemErrorText(errno);
    ok = false;
  }
  if (close(handle_->fd) != 0 && ok) {
    error_ = SystemErrorText(errno);
    ok = false;
  }
  handle_->fd = -1;
  if (ok && rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = SystemErrorText(errno);
    ok = false;
  }
#endif
  if (!ok) {
    Discard();
    return false;
  }
  ReleaseSlot(handle_->slot);
  handle_.reset();
  temporary_.clear();
  return true;
}

bool OutputFile::FlushAndClose() {
#ifdef _WIN32
  bool ok = FlushFileBuffers(handle_->file) != 0;
  if (!ok) {
    error_ = std::system_category().message(static_cast<int>(GetLastError()));
  }
  CloseHandle(handle_->file);
  handle_->file = INVALID_HANDLE_VALUE;
#else
  bool ok = mode_ < 0 || fchmod(handle_->fd, static_cast<mode_t>(mode_)) == 0;
  if (!ok) {
    error_ = SystemErrorText(errno);
  }
  if (ok && fsync(handle_->fd) != 0 && errno != EINVAL && errno != EROFS) {
    error_ = SystemErrorText(errno);
    ok = false;
  }
  if (close(handle_->fd) != 0 && ok) {
    error_ = SystemErrorText(errno);
    ok = false;
  }
  handle_->fd = -1;
#endif
  return ok;
}

bool OutputFile::CommitWithoutReplacing() {
  target_exists_ = false;
  if (!handle_ || failed_) {
    if (error_.empty()) {
      error_ = "not open";
    }
    Discard();
    return false;
  }
  bool ok = FlushAndClose();
#ifdef _WIN32
  if (ok && !MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    target_exists_ = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS;
    error_ = std::system_category().message(static_cast<int>(code));
    ok = false;
  }
#else
  if (ok) {
    int code = 0;
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
      code = errno;
    }
    // A file system without that rename: a hard link, which never replaces
    // either, then the temporary name goes.
    const bool linked = code == EINVAL || code == ENOSYS || code == ENOTSUP;
#else
    const bool linked = true;
#endif
    if (linked) {
      code = link(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno;
      if (code == 0) {
        unlink(temporary_.c_str());
      }
    }
    if (code != 0) {
      target_exists_ = code == EEXIST;
      error_ = SystemErrorText(code);
      ok = false;
    }
  }
#endif
  if (!ok) {
    Discard();
    return false;
  }
  ReleaseSlot(handle_->slot);
  handle_.reset();
  temporary_.clear();
  return true;
}

void OutputFile::Discard() {
  if (!handle_) {
    return;
  }
#ifdef _WIN32
  if (handle_->file != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_->file);
  }
  DeleteFileW(temporary_.c_str());
#else
  if (handle_->fd >= 0) {
    close(handle_->fd);
  }
  unlink(temporary_.c_str());
#endif
  ReleaseSlot(handle_->slot);
  handle_.reset();
  temporary_.clear();
}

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
