/*
 * Keeps output in a temporary file until it is complete, then renames it to its target. The order
 * is CreateNamed, Write and ReadAt as needed, Seal, then MoveTo; Discard ends the life of a file
 * that was not moved. handle_ is set from creation until the move or the discard, while the system
 * handle inside it closes earlier, at Seal. The entry beside it registers the path for removal if
 * a signal ends the process.
 */
#include "runtime/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <windows.h>

#include "runtime/errno_text.h"
#include "runtime/signal_cleanup.h"

namespace tesselin {
namespace {

std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

}  // namespace

FileOwnership OwnershipOf(const std::filesystem::path&) {
  return {};
}

struct TemporaryFile::Handle {
  HANDLE file = INVALID_HANDLE_VALUE;
  std::size_t entry = kNotRegistered;
};

TemporaryFile::TemporaryFile() = default;

TemporaryFile::~TemporaryFile() {
  Discard();
}

TemporaryFile::Attempt TemporaryFile::CreateNamed(const std::filesystem::path& candidate, bool) {
  // (A file without a name is Linux's.)
  auto handle = std::make_unique<Handle>();
  // Registered before it is created, so there is no moment at which the new file exists but signal
  // cleanup does not know of it.
  handle->entry = RegisterTemporaryFile(candidate);
  // Shared for reading and writing: a writer that names the file itself
  // (libxlsxwriter opens the path it is given) can then write it too.
  handle->file = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle->file != INVALID_HANDLE_VALUE) {
    handle_ = std::move(handle);
    return Attempt::kMade;
  }
  // Read before unregistering, since another system call could overwrite the last error.
  const DWORD code = GetLastError();
  UnregisterTemporaryFile(handle->entry);
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
    return Attempt::kTaken;
  }
  error_ = std::system_category().message(static_cast<int>(code));
  return Attempt::kFailed;
}

bool TemporaryFile::Write(std::string_view bytes) {
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so larger input goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle_->file, bytes.data(), chunk, &written, nullptr) || written == 0) {
      error_ = LastErrorText();
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

long long TemporaryFile::ReadAt(unsigned long long offset, char* into, std::size_t size) {
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return -1;
  }
  // The offset travels in two halves: 0x100000005 gives OffsetHigh 1 and Offset 5.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(handle_->file, into, chunk, &got, &at)) {
    // Reading at or past the end is no failure: it gives 0 bytes, while -1 is kept for errors.
    if (GetLastError() == ERROR_HANDLE_EOF) {
      return 0;
    }
    error_ = LastErrorText();
    return -1;
  }
  return got;
}

bool TemporaryFile::Seal(const FileOwnership&) {
  if (!handle_ || handle_->file == INVALID_HANDLE_VALUE) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  const bool ok = FlushFileBuffers(handle_->file) != 0;
  if (!ok) {
    error_ = LastErrorText();
  }
  // Closed even when the flush fails. handle_ itself stays, because MoveTo and Discard still need
  // its entry; a second Seal ends in EBADF.
  CloseHandle(handle_->file);
  handle_->file = INVALID_HANDLE_VALUE;
  return ok;
}

bool TemporaryFile::MoveTo(const std::filesystem::path& target, bool replace) {
  target_existed_ = false;
  if (!handle_) {
    error_ = ErrnoText(EBADF);
    return false;
  }
  // The file was opened without delete sharing, so this rename fails while the handle is open;
  // Seal has to come first. On failure handle_ and path_ are kept, and Discard can still remove
  // the file.
  if (!MoveFileExW(path_.c_str(), target.c_str(),
                   (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = GetLastError();
    target_existed_ = !replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS);
    error_ = std::system_category().message(static_cast<int>(code));
    return false;
  }
  // The file is the target now: nothing to remove.
  UnregisterTemporaryFile(handle_->entry);
  handle_.reset();
  path_.clear();
  return true;
}

void TemporaryFile::Discard() {
  if (!handle_) {
    return;
  }
  // Close before deleting: the open handle does not share deletion and would block it. After Seal
  // there is nothing left to close.
  if (handle_->file != INVALID_HANDLE_VALUE) {
    CloseHandle(handle_->file);
  }
  DeleteFileW(path_.c_str());
  UnregisterTemporaryFile(handle_->entry);
  handle_.reset();
  path_.clear();
}

std::filesystem::path LibraryScratchFolder(const std::filesystem::path& file) {
  return file.parent_path();
}

}  // namespace tesselin
