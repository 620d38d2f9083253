#include "cli/output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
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

#ifndef _WIN32
bool IsClosedPipe(int code) {
  return code == EPIPE;
}
#else
bool IsClosedPipe(int code) {
  return code == EPIPE || code == EINVAL;
}
#endif

// True when `fd` is a pipe or socket whose reader has gone: the errno of
// the write that met it may be long overwritten when the stream is flushed.
bool ReaderGone(int fd) {
#ifdef _WIN32
  (void)fd;
  return false;
#else
  pollfd state{fd, POLLOUT, 0};
  return poll(&state, 1, 0) == 1 && (state.revents & POLLERR) != 0;
#endif
}

void SetBinary(std::FILE* file) {
#ifdef _WIN32
  _setmode(_fileno(file), _O_BINARY);
#else
  (void)file;
#endif
}

}  // namespace

int FinishStandardOutput(int status) {
  errno = 0;
  std::cout.flush();
  const bool ok = static_cast<bool>(std::cout) && std::fflush(stdout) == 0 &&
                  !std::ferror(stdout) && !g_stdout_was_closed;
  if (ok) {
    return status;
  }
  const int code = errno;
  if (!IsClosedPipe(code) && !ReaderGone(/*standard output*/ 1)) {
    PrintError("無法寫入標準輸出（" +
               (g_stdout_was_closed ? std::string("標準輸出已關閉")
                : code != 0         ? std::generic_category().message(code)
                                    : std::generic_category().message(EIO)) +
               "）");
  }
  return kExitFailure;
}

bool OutputTarget::Open(std::string_view name, bool hold) {
  name_ = std::string(name);
  standard_output_ = IsStandardStream(name);
  opened_ = true;
  if (standard_output_) {
    // Whatever was printed before goes first.
    std::cout.flush();
    std::fflush(stdout);
    return file_.OpenStandardOutput(hold);
  }
  return file_.Open(PathFromUtf8(name), hold);
}

bool OutputTarget::Write(std::string_view bytes) {
  return file_.Write(bytes);
}

bool OutputTarget::Restart() {
  return file_.Restart();
}

bool OutputTarget::Commit() {
  return file_.Commit();
}

void OutputTarget::Discard() {
  file_.Discard();
}

std::filesystem::path OutputTarget::WritablePath() const {
  return file_.TemporaryPath();
}

std::string TemporaryFileText(const std::filesystem::path& temporary, std::string_view reason) {
  return "無法寫入暫存檔：" + DisplayText(PathToUtf8(temporary)) + "（" + std::string(reason) +
         "）";
}

std::string BinaryToTerminalText(std::string_view kind) {
  return "不把 " + std::string(kind) +
         " 檔寫到終端機上：請用 -o 檔名 寫入檔案，或用管線（|）交給其他程式";
}

std::string OutputTarget::FailureText() const {
  if (!opened_ || file_.PipeClosed()) {
    return {};
  }
  const std::filesystem::path& temporary = file_.FailedFile();
  if (standard_output_ && !temporary.empty()) {
    return TemporaryFileText(temporary, file_.Error());
  }
  const std::string reason =
      standard_output_ && g_stdout_was_closed ? std::string("標準輸出已關閉") : file_.Error();
  const std::string where =
      temporary.empty() ? reason : "暫存檔 " + DisplayText(PathToUtf8(temporary)) + "：" + reason;
  const std::string detail = where.empty() ? std::string() : "（" + where + "）";
  if (standard_output_) {
    return "無法寫入標準輸出" + detail;
  }
  return "無法寫入輸出檔：" + DisplayText(name_) + detail;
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
  // A closed pipe and a file-size limit fail the write that meets them; the
  // command then removes its temporary files and ends as it should.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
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
