/*
 * Runs a child program, feeds it input and collects its output, error output and exit code, once
 * for Windows and once for POSIX systems. Both versions make three pipes, start the child on its
 * ends and close those ends in the parent. They then serve all three streams side by side, because
 * a child blocked on a full output pipe would stop reading its input. Windows gives each output a
 * reader thread while the calling thread writes; POSIX uses a single poll loop. The child is
 * waited for last, and its exit code is read then.
 */
#include "tests/support/process.h"

#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>

namespace tesselin::testing {
namespace {

std::wstring Widen(const std::string& text) {
  if (text.empty()) {
    return {};
  }
  // The first call only measures. As the length is passed explicitly, the count includes no
  // terminating NUL.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// One argument quoted as CommandLineToArgvW and the C runtime read it back:
// backslashes count only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  // An empty argument must be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // The pending backslashes are doubled and one more escapes the quote: a\"b is written as
      // "a\\\"b".
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line += c;
  }
  // Trailing backslashes now stand before the closing quote, so they are doubled to keep them from
  // escaping it.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The usual end is ReadFile failing once the last write end of the pipe is closed.
void ReadAll(HANDLE pipe, std::string& into) {
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    into.append(buffer, n);
  }
}

}  // namespace

// This process's environment block without the variables named in `unset`
// (names compared without regard to case, as Windows does); empty when
// nothing is to be removed.
std::wstring EnvironmentWithout(const std::vector<std::string>& unset) {
  std::wstring block;
  if (unset.empty()) {
    return block;
  }
  wchar_t* strings = GetEnvironmentStringsW();
  if (strings == nullptr) {
    return block;
  }
  // The block is a run of NUL-terminated entries closed by an empty one, hence the step past each
  // terminator and the extra NUL appended after the loop.
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text(entry);
    // Windows keeps entries such as =C:=C:\dir, whose names begin with an equals sign; searching
    // from 1 gives the name =C: instead of an empty one.
    const std::size_t equals = text.find(L'=', 1);
    const std::wstring name = text.substr(0, equals);
    bool removed = false;
    for (const std::string& variable : unset) {
      removed = removed || _wcsicmp(name.c_str(), Widen(variable).c_str()) == 0;
    }
    if (!removed) {
      block += text;
      block += L'\0';
    }
  }
  FreeEnvironmentStringsW(strings);
  block += L'\0';
  return block;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::vector<std::string>& unset) {
  ProcessResult result;
  std::wstring environment = EnvironmentWithout(unset);
  // The handles are made inheritable for the child's sake. A copy of in_write in the child would
  // keep its own input from ever ending.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr,
         err_read = nullptr, err_write = nullptr;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0) ||
      !CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !CreatePipe(&err_read, &err_write, &inherit, 0)) {
    result.err = "CreatePipe failed, error " + std::to_string(GetLastError());
    return result;
  }
  // The parent's ends are not inherited.
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);

  const std::wstring wide_program = Widen(program);
  std::wstring line;
  AppendQuoted(line, wide_program);
  for (const std::string& arg : args) {
    line += L' ';
    AppendQuoted(line, Widen(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process{};
  BOOL started = FALSE;
  // Wine now and then answers a start among many at once with
  // ERROR_INTERNAL_ERROR; such a start is tried again, any other failure is
  // reported at once.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // CreateProcessW may write into the command line, so it gets a mutable buffer. A null
    // environment makes the child inherit this process's own.
    started = CreateProcessW(wide_program.c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                             environment.empty() ? nullptr : environment.data(), nullptr, &startup,
                             &process);
    if (started || GetLastError() != ERROR_INTERNAL_ERROR) {
      break;
    }
    Sleep(100);
  }
  // The child holds its own copies by now. An out_write or err_write left open here would keep the
  // reader threads from finishing.
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (!started) {
    result.err = "CreateProcessW failed, error " + std::to_string(GetLastError());
    CloseHandle(in_write);
    CloseHandle(out_read);
    CloseHandle(err_read);
    return result;
  }
  std::thread out_reader(ReadAll, out_read, std::ref(result.out));
  std::thread err_reader(ReadAll, err_read, std::ref(result.err));
  std::size_t written = 0;
  while (written < input.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 65536));
    // A failed write usually means the child no longer reads; the rest of the input is dropped,
    // and its output and exit code are still collected.
    if (!WriteFile(in_write, input.data() + written, chunk, &n, nullptr) || n == 0) {
      break;
    }
    written += n;
  }
  // This must come before the joins: a child that reads to the end of its input would otherwise
  // never finish.
  CloseHandle(in_write);
  out_reader.join();
  err_reader.join();
  CloseHandle(out_read);
  CloseHandle(err_read);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.hProcess, &code)) {
    result.exit_code = static_cast<int>(code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

}  // namespace tesselin::testing

#else

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace tesselin::testing {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::vector<std::string>& unset) {
  ProcessResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The duplicates on 0, 1 and 2 remain. A leftover in_pipe[1] would keep the child's input from
    // ending.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // After the fork this changes only the child's environment, which execv then hands to the
    // program.
    for (const std::string& name : unset) {
      unsetenv(name.c_str());
    }
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the flushing of stdio
    // buffers copied from the parent.
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  std::size_t written = 0;
  if (input.empty()) {
    close(in_pipe[1]);
    in_pipe[1] = -1;
  } else {
    // A blocking write of a large input could stall here while the child waits for its output to
    // be read.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  }
  std::array<pollfd, 3> fds = {pollfd{out_pipe[0], POLLIN, 0}, pollfd{err_pipe[0], POLLIN, 0},
                               pollfd{in_pipe[1], POLLOUT, 0}};
  std::array<char, 65536> buffer{};
  int open_outputs = 2;
  while (open_outputs > 0) {
    // poll ignores negative descriptors, so closed outputs keep their slots; the input's slot
    // comes last and is dropped through the count once it is closed.
    const nfds_t count = in_pipe[1] >= 0 ? 3 : 2;
    if (poll(fds.data(), count, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // POLLHUP can arrive with data still in the pipe, so reading goes on until read returns 0.
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
        const ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
        if (n > 0) {
          (i == 0 ? result.out : result.err).append(buffer.data(), static_cast<std::size_t>(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open_outputs;
        }
      }
    }
    if (in_pipe[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(in_pipe[1], input.data() + written, input.size() - written);
      if (n > 0) {
        // A write may take only part of the input; written marks where the next round continues.
        written += static_cast<std::size_t>(n);
      }
      if (n < 0 || written == input.size()) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
      }
    }
  }
  // A child can close both outputs before taking all its input. Closing the pipe first lets it see
  // the end of input instead of hanging the wait.
  if (in_pipe[1] >= 0) {
    close(in_pipe[1]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status and is reported as -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tesselin::testing

#endif
