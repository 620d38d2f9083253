#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/commands.h"
#include "cli/encoding.h"
#include "cli/failure_texts.h"
#include "runtime/paths.h"

namespace tesselin::cli {
namespace {

bool g_stdout_was_closed = false;

bool IsStandardStream(std::string_view name) {
  return name.empty() || name == "-";
}

std::string SystemErrorText(int code) {
  return std::generic_category().message(code);
}

#ifndef _WIN32
bool IsClosedPipe(int code) {
  return code == EPIPE;
}
#else
bool IsClosedPipe(int code) {
  return code == EPIPE || code == EINVAL;
}
#endif

void SetBinary(std::FILE* file) {
#ifdef _WIN32
  _setmode(_fileno(file), _O_BINARY);
#else
  (void)file;
#endif
}

}  // namespace

bool WriteStandardOutput(std::string_view bytes, bool& pipe_closed) {
  if (bytes.empty()) {
    return true;
  }
  if (g_stdout_was_closed) {
    return false;
  }
  errno = 0;
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  if (written == bytes.size()) {
    return true;
  }
  pipe_closed = IsClosedPipe(errno);
  return false;
}

int FinishStandardOutput(int status) {
  errno = 0;
  std::cout.flush();
  const bool ok = static_cast<bool>(std::cout) && std::fflush(stdout) == 0 &&
                  !std::ferror(stdout) && !g_stdout_was_closed;
  if (ok) {
    return status;
  }
  if (!IsClosedPipe(errno)) {
    PrintError(g_stdout_was_closed ? "無法寫入標準輸出（標準輸出已關閉）" : "無法寫入標準輸出");
  }
  return kExitFailure;
}

bool OutputTarget::Open(std::string_view name, bool hold) {
  name_ = std::string(name);
  standard_output_ = IsStandardStream(name);
  hold_ = standard_output_ && hold;
  failed_ = false;
  pipe_closed_ = false;
  reason_.clear();
  if (standard_output_) {
    SetBinary(stdout);
    if (!hold_) {
      return true;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
      folder = ".";
    }
    path_ = folder / "tesselin-output";
  } else {
    path_ = PathFromUtf8(name);
  }
  if (!file_.Open(path_)) {
    return Fail(file_.Error());
  }
  return true;
}

bool OutputTarget::Fail(std::string reason) {
  failed_ = true;
  if (reason_.empty()) {
    reason_ = std::move(reason);
  }
  return false;
}

bool OutputTarget::Write(std::string_view bytes) {
  if (failed_) {
    return false;
  }
  if (standard_output_ && !hold_) {
    if (!WriteStandardOutput(bytes, pipe_closed_)) {
      return Fail(g_stdout_was_closed ? "標準輸出已關閉" : SystemErrorText(errno));
    }
    return true;
  }
  if (!file_.Write(bytes)) {
    return Fail(file_.Error());
  }
  return true;
}

bool OutputTarget::Restart() {
  if (standard_output_ && !hold_) {
    return false;
  }
  file_.Discard();
  failed_ = false;
  reason_.clear();
  if (!file_.Open(path_)) {
    return Fail(file_.Error());
  }
  return true;
}

bool OutputTarget::Commit() {
  if (failed_) {
    file_.Discard();
    return false;
  }
  if (!standard_output_) {
    if (!file_.Commit()) {
      return Fail(file_.Error());
    }
    return true;
  }
  if (hold_) {
    // Copies the held bytes, then drops the temporary file.
    InputHandle held_file = OpenFileForReading(file_.TemporaryPath());
    std::FILE* held = held_file.get();
    if (held == nullptr) {
      Fail(SystemErrorText(errno));
      file_.Discard();
      return false;
    }
    std::string chunk(1 << 20, '\0');
    bool ok = true;
    for (;;) {
      const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), held);
      if (got == 0) {
        break;
      }
      if (!WriteStandardOutput(std::string_view(chunk.data(), got), pipe_closed_)) {
        ok = Fail(g_stdout_was_closed ? "標準輸出已關閉" : SystemErrorText(errno));
        break;
      }
    }
    if (ok && std::ferror(held)) {
      ok = Fail(SystemErrorText(errno));
    }
    held_file.reset();
    file_.Discard();
    if (!ok) {
      return false;
    }
  }
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    pipe_closed_ = pipe_closed_ || IsClosedPipe(errno);
    return Fail(g_stdout_was_closed ? "標準輸出已關閉" : SystemErrorText(errno));
  }
  return true;
}

void OutputTarget::Discard() {
  file_.Discard();
}

std::filesystem::path OutputTarget::WritablePath() const {
  return file_.TemporaryPath();
}

std::string OutputTarget::FailureText() const {
  if (pipe_closed_) {
    return {};
  }
  const std::string reason = reason_.empty() ? std::string() : "（" + reason_ + "）";
  if (standard_output_) {
    return "無法寫入標準輸出" + reason;
  }
  return "無法寫入輸出檔：" + name_ + reason;
}

namespace {

#ifndef _WIN32
// The device and inode of a regular file, or nullopt.
struct FileId {
  dev_t device;
  ino_t inode;
};

std::optional<FileId> IdOf(std::string_view name, int standard_fd) {
  struct stat info {};
  const int result =
      IsStandardStream(name) ? fstat(standard_fd, &info) : stat(PathFromUtf8(name).c_str(), &info);
  if (result != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return FileId{info.st_dev, info.st_ino};
}
#endif

}  // namespace

std::optional<std::string> SameFileAsOutput(std::string_view output,
                                            const std::vector<std::string>& inputs) {
#ifndef _WIN32
  const std::optional<FileId> out = IdOf(output, STDOUT_FILENO);
  if (!out) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    const std::optional<FileId> in = IdOf(input, STDIN_FILENO);
    if (in && in->device == out->device && in->inode == out->inode) {
      return input;
    }
  }
#else
  // Standard streams are not compared on Windows.
  if (IsStandardStream(output)) {
    return std::nullopt;
  }
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!IsStandardStream(input) &&
        std::filesystem::equivalent(PathFromUtf8(input), PathFromUtf8(output), error)) {
      return input;
    }
  }
#endif
  return std::nullopt;
}

std::string SameFileText(std::string_view output, std::string_view input) {
  const std::string in = DisplayText(input == "-" ? "標準輸入" : input);
  if (IsStandardStream(output)) {
    return "標準輸出不可與輸入檔相同：" + in;
  }
  return "輸出檔不可與輸入檔相同：" + DisplayText(output) + " 與 " + in + " 是同一個檔案";
}

void InputCloser::operator()(std::FILE* file) const {
  if (file != nullptr && file != stdin) {
    std::fclose(file);
  }
}

InputHandle OpenInput(std::string_view name) {
  if (name == "-") {
    SetBinary(stdin);
    return InputHandle(stdin);
  }
  return OpenFileForReading(PathFromUtf8(name));
}

InputHandle OpenFileForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return InputHandle(_wfopen(path.c_str(), L"rb"));
#else
  InputHandle file(std::fopen(path.c_str(), "rb"));
  // A folder opens too, and only its first read would fail: it is refused
  // here, with its cause.
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    file.reset();
    errno = EISDIR;
  }
  return file;
#endif
}

void PrepareProcess() {
  InstallOutputFileSignalHandlers();
#ifndef _WIN32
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
      g_stdout_was_closed = true;
    }
  }
#endif
}

}  // namespace tesselin::cli
