// What -o and standard output do to what they are pointed at, through the
// binary: a device, a FIFO or a descriptor is written straight and never
// replaced; a pipe that closes or a file-size limit ends a run with a
// status, never a signal, and leaves no temporary file; temporary files are
// private; help and version report a failed write; binary files are not
// written to a terminal; a file the user may not write is refused.
//
// Devices, FIFOs and links are made in a scratch folder only, never in /dev.

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/batch/workbook_check.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/sanitized.h"

namespace tesselin::cli {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kGroup = {"--group", "範例群", "--last",     "114",
                                         "--this",  "115",    "--data-dir", TESSELIN_SAMPLES};

std::vector<std::string> Command(const std::string& name, std::vector<std::string> more = {}) {
  std::vector<std::string> args = {name};
  args.insert(args.end(), kGroup.begin(), kGroup.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> Plot(std::vector<std::string> more) {
  more.insert(more.begin(), {"--scores", "72,65,58,81,77"});
  return Command("plot", more);
}

// A class of `rows` candidates, UTF-8 without a mark (so that batch keeps a
// copy of it until the end), or with one.
std::string ClassText(int rows, bool mark = false) {
  std::string text = mark ? "\xEF\xBB\xBF" : "";
  text += "座號,國文,英文,數學,專一,專二\n";
  for (int i = 0; i < rows; ++i) {
    text += "S" + std::to_string(i) + ",72,65," + std::to_string(i % 101) + ",81,77\n";
  }
  return text;
}

// How one run of the binary is started.
struct Launch {
  std::vector<std::string> args;
  int stdout_fd = -1;         // given to the run as its standard output; -1: a pipe read into out
  bool close_stdout = false;  // the run starts with no standard output at all
  int drain_fd = -1;          // read into out while the run lasts (a pty's master)
  std::vector<std::pair<std::string, std::string>> env;
  rlim_t file_limit = RLIM_INFINITY;  // bytes
  bool as_nobody = false;
  mode_t umask_value = 022;
  std::function<void(pid_t)> on_start;  // told the run's process id
  int folder_fd = -1;                   // the run's working folder, when given
  rlim_t descriptor_limit = 0;          // ulimit -n, when given
};

// How it ended.
struct Outcome {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

constexpr int kCannotDropPrivileges = 125;

// Runs the binary with every signal at its default (a test runner may
// ignore SIGPIPE, and an ignored signal stays ignored across exec).
Outcome RunToEnd(const Launch& launch) {
  Outcome outcome;
  int err_pipe[2];
  int in_pipe[2];
  int out_pipe[2] = {-1, -1};
  if (pipe(err_pipe) != 0 || pipe(in_pipe) != 0) {
    return outcome;
  }
  close(in_pipe[1]);  // standard input is empty
  const bool capture = launch.stdout_fd < 0 && !launch.close_stdout;
  if (capture && pipe(out_pipe) != 0) {
    return outcome;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    for (const int signal_number : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) {
      signal(signal_number, SIG_DFL);
    }
    if (launch.folder_fd >= 0 && fchdir(launch.folder_fd) != 0) {
      _exit(126);
    }
    dup2(in_pipe[0], 0);
    if (launch.close_stdout) {
      close(1);
    } else {
      dup2(capture ? out_pipe[1] : launch.stdout_fd, 1);
    }
    dup2(err_pipe[1], 2);
    for (int fd = 3; fd < 1024; ++fd) {
      close(fd);
    }
    for (const auto& [name, value] : launch.env) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    umask(launch.umask_value);
    if (launch.descriptor_limit != 0) {
      const rlimit limit{launch.descriptor_limit, launch.descriptor_limit};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (launch.file_limit != RLIM_INFINITY) {
      const rlimit limit{launch.file_limit, launch.file_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (launch.as_nobody &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(kCannotDropPrivileges);
    }
    std::string program = TESSELIN_CLI_BINARY;
    std::vector<std::string> args = launch.args;
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (launch.on_start) {
    launch.on_start(pid);
  }
  close(err_pipe[1]);
  close(in_pipe[0]);
  if (capture) {
    close(out_pipe[1]);
  }
  std::vector<std::pair<int, std::string*>> reads = {{err_pipe[0], &outcome.err}};
  if (capture) {
    reads.emplace_back(out_pipe[0], &outcome.out);
  }
  if (launch.drain_fd >= 0) {
    reads.emplace_back(launch.drain_fd, &outcome.out);
  }
  std::array<char, 65536> buffer{};
  bool ended = false;
  int status = 0;
  // The pipes end when the run does; a pty's master stays readable until
  // the test closes the slave, so the run's end is watched too.
  while (!reads.empty()) {
    std::vector<pollfd> fds;
    for (const auto& [fd, into] : reads) {
      fds.push_back({fd, POLLIN, 0});
    }
    poll(fds.data(), fds.size(), ended ? 0 : 50);
    bool any = false;
    for (std::size_t i = fds.size(); i-- > 0;) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      const ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        reads[i].second->append(buffer.data(), static_cast<std::size_t>(n));
        any = true;
      } else {
        if (reads[i].first != launch.drain_fd) {
          close(reads[i].first);
        }
        reads.erase(reads.begin() + static_cast<long>(i));
      }
    }
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
    }
    if (ended && !any) {
      // Whatever is left is read once more, then the run is over.
      bool pipes_left = false;
      for (const auto& [fd, into] : reads) {
        pipes_left = pipes_left || fd != launch.drain_fd;
      }
      if (!pipes_left) {
        break;
      }
    }
  }
  for (const auto& [fd, into] : reads) {
    if (fd != launch.drain_fd) {
      close(fd);
    }
  }
  if (!ended) {
    waitpid(pid, &status, 0);
  }
  if (WIFEXITED(status)) {
    outcome.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

Outcome RunToEnd(std::vector<std::string> args) {
  Launch launch;
  launch.args = std::move(args);
  return RunToEnd(launch);
}

// The names in `folder`, sorted.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder for TMPDIR, and one for the drawing library's runtime files, so
// that the temporary folder holds only what the run leaves behind.
struct Scratch {
  explicit Scratch(const std::string& name) : folder(TestFolder(name)) {
    fs::create_directories(tmp);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  }
  std::vector<std::pair<std::string, std::string>> Env() const {
    return {{"TMPDIR", tmp.string()}, {"XDG_RUNTIME_DIR", runtime.string()}};
  }
  fs::path folder;
  fs::path tmp = folder / "tmp";
  fs::path runtime = folder / "runtime";
};

std::string Describe(const Outcome& outcome) {
  return "exit " + std::to_string(outcome.exit_code) + ", signal " +
         std::to_string(outcome.signal) + ", stderr: " + outcome.err;
}

// Reads a FIFO whole (or its first `limit` bytes, then closes it) on a
// thread of its own while the run writes to it; gives up after 20 seconds
// without a writer, so that a run that never opens it cannot hang the test.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& fifo, std::size_t limit = std::string::npos)
      : thread_([this, fifo, limit] {
          const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          std::array<char, 65536> buffer{};
          while (fd >= 0 && bytes_.size() < limit && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) {
              continue;
            }
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n > 0) {
              bytes_.append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
              break;  // the writer has closed it
            }
          }
          if (fd >= 0) {
            close(fd);
          }
        }) {}
  ~FifoReader() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  std::string Bytes() {
    thread_.join();
    return bytes_;
  }

 private:
  std::string bytes_;
  std::thread thread_;
};

// Opens a FIFO for writing once a reader has it open; -1 after 20 seconds
// without one.
int OpenFifoForWriting(const fs::path& fifo) {
  for (int i = 0; i < 4000; ++i) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

bool IsRoot() {
  return geteuid() == 0;
}

// --- Devices, FIFOs and descriptors are written straight ------------------

// What `table` writes to a pipe: the bytes every straight target must get.
std::string TableBytes() {
  const Outcome plain = RunToEnd(Command("table"));
  EXPECT_EQ(plain.exit_code, 0) << Describe(plain);
  return plain.out;
}

TEST(InPlaceTargets, DevicesFifosAndDescriptorsAreWrittenNeverReplaced) {
  const std::string table = TableBytes();
  const Scratch scratch("straight");
  const fs::path& folder = scratch.folder;
  const Outcome batch_reference =
      RunToEnd(Command("batch", {PathToUtf8(WriteBytes(folder / "in.csv", ClassText(3)))}));
  ASSERT_EQ(batch_reference.exit_code, 0) << Describe(batch_reference);

  struct Case {
    std::string name;
    bool needs_root;
    // Makes the target in `folder`; returns the -o argument and, through
    // the launch, the run's standard output.
    std::function<std::string(Launch&)> set_up;
    // The bytes the target got, read after the run.
    std::function<std::string()> received;
    // The target is still what it was (a device, a FIFO, a link, a file
    // with the inode it had).
    std::function<bool()> unchanged;
  };
  const fs::path device = folder / "null";
  const fs::path fifo = folder / "reader.fifo";
  const fs::path link = folder / "stdout";
  const fs::path chain = folder / "link-to-link";
  const fs::path log = folder / "log.txt";
  std::unique_ptr<FifoReader> reader;
  int log_fd = -1;
  ino_t log_inode = 0;
  const auto open_log = [&](int flags, const std::string& old) {
    WriteBytes(log, old);
    struct stat info {};
    stat(log.c_str(), &info);
    log_inode = info.st_ino;
    log_fd = open(log.c_str(), O_WRONLY | flags);
    return log_fd;
  };
  const auto log_is_the_same_file = [&] {
    struct stat info {};
    return lstat(log.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_ino == log_inode &&
           fs::is_symlink(link) && fs::read_symlink(link) == "/proc/self/fd/1";
  };
  const auto is_fifo = [&] {
    struct stat info {};
    return lstat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  };
  const std::vector<Case> cases = {
      {"a character device", true,
       [&](Launch&) {
         EXPECT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         return device.string();
       },
       [] { return std::string(); },
       [&] {
         struct stat info {};
         return lstat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
                info.st_rdev == makedev(1, 3);
       }},
      {"a FIFO", false,
       [&](Launch&) {
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         reader = std::make_unique<FifoReader>(fifo);
         return fifo.string();
       },
       [&] { return reader->Bytes(); }, is_fifo},
      {"a link to a link to a FIFO", false,
       [&](Launch&) {
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         fs::create_symlink(fifo.filename(), link);
         fs::create_symlink(link.filename(), chain);
         reader = std::make_unique<FifoReader>(fifo);
         return chain.string();
       },
       [&] { return reader->Bytes(); },
       [&] { return is_fifo() && fs::is_symlink(link) && fs::is_symlink(chain); }},
      {"a link to /proc/self/fd/1, a pipe",
       false,
       [&](Launch&) {
         fs::create_symlink("/proc/self/fd/1", link);
         return link.string();
       },
       {},
       [&] { return fs::is_symlink(link) && fs::read_symlink(link) == "/proc/self/fd/1"; }},
      {"a link to /proc/self/fd/1, a file opened to append (>>)", false,
       [&](Launch& launch) {
         fs::create_symlink("/proc/self/fd/1", link);
         launch.stdout_fd = open_log(O_APPEND, "old line\n");
         return link.string();
       },
       [&] { return ReadBytes(log).substr(std::string("old line\n").size()); },
       [&] { return log_is_the_same_file() && ReadBytes(log).starts_with("old line\n"); }},
      {"a link to /proc/self/fd/1, a file opened as > opens it", false,
       [&](Launch& launch) {
         fs::create_symlink("/proc/self/fd/1", link);
         launch.stdout_fd = open_log(O_TRUNC, "old line\n");
         return link.string();
       },
       [&] { return ReadBytes(log); }, log_is_the_same_file},
  };
  for (const std::string command : {"table", "batch"}) {
    for (const Case& c : cases) {
      if (c.needs_root && !IsRoot()) {
        std::cout << "skipped without root: " << c.name << "\n";
        continue;
      }
      for (const fs::path& path : {device, fifo, link, chain, log}) {
        fs::remove(path);
      }
      Launch launch;
      const std::string target = c.set_up(launch);
      launch.args = command == "table"
                        ? Command("table", {"-o", target})
                        : Command("batch", {"-o", target, (folder / "in.csv").string()});
      launch.env = scratch.Env();
      const Outcome outcome = RunToEnd(launch);
      if (log_fd >= 0) {
        close(log_fd);
        log_fd = -1;
      }
      const std::string expected = command == "table" ? table : batch_reference.out;
      const std::string got = c.received ? c.received() : outcome.out;
      reader.reset();
      EXPECT_EQ(outcome.exit_code, 0) << command << ", " << c.name << ": " << Describe(outcome);
      if (c.name != "a character device") {
        EXPECT_EQ(got, expected) << command << ", " << c.name;
      }
      EXPECT_TRUE(c.unchanged()) << command << ", " << c.name;
      EXPECT_EQ(Names(scratch.tmp), std::vector<std::string>{}) << command << ", " << c.name;
    }
  }
}

// A workbook to a FIFO reaches it whole, after the workbook is finished.
TEST(InPlaceTargets, AWorkbookReachesAFifoWhole) {
  const Scratch scratch("workbook-fifo");
  const std::string in = PathToUtf8(WriteBytes(scratch.folder / "in.csv", ClassText(50)));
  const fs::path fifo = scratch.folder / "class.xlsx";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FifoReader reader(fifo);
  Launch launch;
  launch.args = Command("batch", {"-o", fifo.string(), in});
  launch.env = scratch.Env();
  const Outcome outcome = RunToEnd(launch);
  const std::string bytes = reader.Bytes();
  EXPECT_EQ(outcome.exit_code, 0) << Describe(outcome);
  const fs::path copy = WriteBytes(scratch.folder / "copy.xlsx", bytes);
  EXPECT_TRUE(bytes.starts_with("PK\x03\x04")) << bytes.size();
  EXPECT_EQ(WorkbookSheetProblem(copy, 51), "");
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  EXPECT_EQ(Names(scratch.tmp), std::vector<std::string>{});
}

// An output that is an input is refused through a descriptor link too.
TEST(InPlaceTargets, ADescriptorThatIsTheInputIsRefused) {
  const fs::path folder = TestFolder("descriptor-input");
  const std::string klass = ClassText(3);
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", klass));
  fs::create_symlink("/proc/self/fd/1", folder / "stdout");
  for (const int flags : {O_APPEND, 0}) {
    Launch launch;
    launch.stdout_fd = open(in.c_str(), O_WRONLY | flags);
    launch.args = Command("batch", {"-o", (folder / "stdout").string(), in});
    const Outcome outcome = RunToEnd(launch);
    close(launch.stdout_fd);
    EXPECT_EQ(outcome.exit_code, 2) << Describe(outcome);
    EXPECT_NE(outcome.err.find("輸出檔不可與輸入檔相同"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadBytes(in), klass);
  }
}

// --- A closed pipe ends the run quietly -------------------------------------

TEST(ClosedPipe, EndsTheRunQuietlyAndLeavesNoTemporaryFile) {
  const Scratch scratch("closed-pipe");
  const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(20000)));
  const fs::path fifo = scratch.folder / "out.fifo";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool to_fifo = false;  // -o a FIFO whose reader goes away after one byte
  };
  std::vector<Case> cases = {
      {"batch", Command("batch", {in})},
      {"batch -o -", Command("batch", {"-o", "-", in})},
      {"batch -o FIFO", Command("batch", {"-o", fifo.string(), in}), true},
      {"table", Command("table")},
      {"table --csv", Command("table", {"--csv"})},
      {"convert", Command("convert", {"--scores", "1,2,3,4,5"})},
      {"list", {"list", "--data-dir", TESSELIN_SAMPLES}},
  };
#ifdef TESSELIN_CLI_DRAWS
  cases.push_back({"plot png", Plot({"--format", "png", "-o", "-"})});
  cases.push_back({"plot pdf", Plot({"--format", "pdf", "-o", "-"})});
  cases.push_back({"table --pdf", Command("table", {"--pdf", "-o", "-"})});
#endif
  for (const Case& c : cases) {
    fs::remove(fifo);
    Launch launch;
    launch.args = c.args;
    launch.env = scratch.Env();
    std::unique_ptr<FifoReader> reader;
    int pipe_fds[2] = {-1, -1};
    if (c.to_fifo) {
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      reader = std::make_unique<FifoReader>(fifo, 1);
    } else {
      // A pipe whose reader is gone before the run writes.
      ASSERT_EQ(pipe(pipe_fds), 0);
      close(pipe_fds[0]);
      launch.stdout_fd = pipe_fds[1];
    }
    const Outcome outcome = RunToEnd(launch);
    if (reader) {
      reader->Bytes();
    } else {
      close(pipe_fds[1]);
    }
    EXPECT_EQ(outcome.signal, 0) << c.name << ": " << Describe(outcome);
    EXPECT_EQ(outcome.exit_code, 1) << c.name << ": " << Describe(outcome);
    EXPECT_EQ(outcome.err, "") << c.name;
    EXPECT_EQ(Names(scratch.tmp), std::vector<std::string>{}) << c.name;
    const std::vector<std::string> expected =
        c.to_fifo ? std::vector<std::string>{"class.csv", "out.fifo", "runtime", "tmp"}
                  : std::vector<std::string>{"class.csv", "runtime", "tmp"};
    EXPECT_EQ(Names(scratch.folder), expected) << c.name;
  }
}

// --- Temporary files are private ------------------------------------------

// Waits until `folder` holds a file whose name starts with `prefix`; returns
// its permissions, or -1.
int ModeOfFileAppearing(const fs::path& folder, const std::string& prefix) {
  for (int i = 0; i < 2000; ++i) {
    for (const std::string& name : Names(folder)) {
      struct stat info {};
      if (name.starts_with(prefix) && stat((folder / name).c_str(), &info) == 0) {
        return static_cast<int>(info.st_mode & 07777);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

// Waits until process `pid` holds open a file whose name began with `prefix`
// and has since been removed; returns its permissions, or -1.
int ModeOfUnnamedFile(pid_t pid, const std::string& prefix) {
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (int i = 0; i < 2000; ++i) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
      const std::string text = fs::read_symlink(entry.path(), error).string();
      struct stat info {};
      if (text.starts_with(prefix) && text.ends_with(" (deleted)") &&
          stat(entry.path().c_str(), &info) == 0) {
        return static_cast<int>(info.st_mode & 07777);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

// While a batch runs, the kept copy of its input and the held standard
// output are its own alone: 0600 whatever the umask, and without a name in
// the temporary folder, so that even SIGKILL leaves nothing there; the file
// beside the target is 0600 too, and the finished target gets 0666 less
// the umask.
TEST(TemporaryFiles, ArePrivateWhileTheRunLasts) {
  struct Case {
    std::string name;
    bool to_standard_output;
    mode_t umask_value;
    bool killed;
  };
  const std::vector<Case> cases = {{"-o FILE, umask 022", false, 022, false},
                                   {"-o FILE, umask 0", false, 0, false},
                                   {"standard output, umask 022", true, 022, false},
                                   {"standard output, SIGKILL", true, 0, true}};
  for (const Case& c : cases) {
    const Scratch scratch("private");
    const fs::path fifo = scratch.folder / "in.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path out_folder = scratch.folder / "out";
    fs::create_directories(out_folder);
    const fs::path target = out_folder / "result.csv";
    std::atomic<pid_t> child{-1};
    Launch launch;
    launch.args = c.to_standard_output ? Command("batch", {fifo.string()})
                                       : Command("batch", {"-o", target.string(), fifo.string()});
    launch.env = scratch.Env();
    launch.umask_value = c.umask_value;
    launch.on_start = [&child](pid_t pid) { child = pid; };
    int kept_mode = -1;
    int output_mode = -1;
    std::vector<std::string> names_meanwhile;
    std::thread writer([&] {
      const int fd = OpenFifoForWriting(fifo);
      if (fd < 0) {
        ADD_FAILURE() << c.name << ": the run never opened its input";
        return;
      }
      // More than one read of the run: the input is kept and the output
      // has begun.
      const std::string rows = ClassText(100000);
      const std::size_t half = rows.size() / 2;
      EXPECT_EQ(write(fd, rows.data(), half), static_cast<ssize_t>(half));
      const std::string tmp = scratch.tmp.string() + "/";
      kept_mode = ModeOfUnnamedFile(child, tmp + ".tesselin-input.");
      output_mode = c.to_standard_output ? ModeOfUnnamedFile(child, tmp + ".tesselin-output.")
                                         : ModeOfFileAppearing(out_folder, ".result.csv.");
      names_meanwhile = Names(scratch.tmp);
      if (c.killed) {
        kill(child, SIGKILL);
      } else {
        EXPECT_EQ(write(fd, rows.data() + half, rows.size() - half),
                  static_cast<ssize_t>(rows.size() - half));
      }
      close(fd);
    });
    const Outcome outcome = RunToEnd(launch);
    writer.join();
    EXPECT_EQ(outcome.exit_code, c.killed ? -1 : 0) << c.name << ": " << Describe(outcome);
    EXPECT_EQ(kept_mode, 0600) << c.name;
    EXPECT_EQ(output_mode, 0600) << c.name;
    EXPECT_EQ(names_meanwhile, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(Names(scratch.tmp), std::vector<std::string>{}) << c.name;
    if (!c.to_standard_output) {
      EXPECT_EQ(Names(out_folder), std::vector<std::string>{"result.csv"}) << c.name;
      EXPECT_EQ(static_cast<int>(fs::status(target).permissions()),
                static_cast<int>(0666 & ~c.umask_value))
          << c.name;
    }
  }
}

// A temporary folder too small for the run (a file-size limit stands in for
// it): the message names the temporary file and the cause, not standard
// output, and nothing is left in it.
TEST(TemporaryFiles, ASmallTemporaryFolderIsBlamedByName) {
  struct Case {
    std::string name;
    bool mark;  // with a byte-order mark no copy of the input is kept
  };
  for (const Case& c :
       {Case{"the kept copy of the input", false}, Case{"the held standard output", true}}) {
    const Scratch scratch("small-tmp");
    const std::string in =
        PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(3000, c.mark)));
    Launch launch;
    launch.args = Command("batch", {in});
    launch.env = scratch.Env();
    launch.file_limit = 64 * 1024;
    const Outcome outcome = RunToEnd(launch);
    EXPECT_EQ(outcome.exit_code, 1) << c.name << ": " << Describe(outcome);
    EXPECT_EQ(outcome.out, "") << c.name;
    const std::string prefix = "無法寫入暫存檔：" + scratch.tmp.string() + "/.tesselin-";
    EXPECT_TRUE(outcome.err.starts_with(prefix)) << c.name << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("（File too large）"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("標準輸出"), std::string::npos) << outcome.err;
    EXPECT_EQ(Names(scratch.tmp), std::vector<std::string>{}) << c.name;
  }
}

// --- A file-size limit ------------------------------------------------------

// Under `ulimit -f` (SIGXFSZ at its default) a run that outgrows the limit
// fails with a message that names its target and the cause; the earlier
// file keeps every byte and no temporary file is left.
TEST(FileSizeLimit, FailsWithAMessageAndLeavesNothing) {
  struct Case {
    std::string name;
    std::string target;
    std::function<std::vector<std::string>(const std::string& in, const std::string& out)> args;
  };
  std::vector<Case> cases = {
      {"batch to CSV", "out.csv",
       [](const std::string& in, const std::string& out) {
         return Command("batch", {"-o", out, in});
       }},
      {"batch to a workbook", "out.xlsx",
       [](const std::string& in, const std::string& out) {
         return Command("batch", {"-o", out, in});
       }},
      {"table", "table.txt",
       [](const std::string&, const std::string& out) {
         return Command("table", {"-o", out});
       }},
  };
#ifdef TESSELIN_CLI_DRAWS
  cases.push_back({"plot", "plot.png", [](const std::string&, const std::string& out) {
                     return Plot({"-o", out});
                   }});
#endif
  for (const Case& c : cases) {
    const Scratch scratch("file-size");
    const fs::path out_folder = scratch.folder / "out";
    fs::create_directories(out_folder);
    const std::string in =
        PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(300, true)));
    const std::string out = PathToUtf8(WriteBytes(out_folder / c.target, "earlier output\n"));
    Launch launch;
    launch.args = c.args(in, out);
    launch.env = scratch.Env();
    launch.file_limit = 4096;
    const Outcome outcome = RunToEnd(launch);
    EXPECT_EQ(outcome.signal, 0) << c.name << ": " << Describe(outcome);
    EXPECT_EQ(outcome.exit_code, 1) << c.name << ": " << Describe(outcome);
    EXPECT_NE(outcome.err.find(c.target), std::string::npos) << c.name << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("File too large"), std::string::npos)
        << c.name << ": " << outcome.err;
    EXPECT_TRUE(ReadBytes(out) == "earlier output\n") << c.name;
    EXPECT_EQ(Names(out_folder), std::vector<std::string>{c.target}) << c.name;
    EXPECT_EQ(Names(scratch.tmp), std::vector<std::string>{}) << c.name;
  }
}

// The size of the sheet's XML in the workbook at `path`; 0 when unknown.
unsigned long long SheetSize(const fs::path& path) {
  unzFile zip = unzOpen64(path.c_str());
  unz_file_info64 info{};
  unsigned long long size = 0;
  if (zip != nullptr && unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK &&
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
    size = info.uncompressed_size;
  }
  if (zip != nullptr) {
    unzClose(zip);
  }
  return size;
}

// A limit that the library's own temporary file of the rows fits under, but
// not the sheet it assembles from it: the library says nothing, and the
// workbook is refused when it is read back.
TEST(FileSizeLimit, AWorkbookCutShortInsideTheLibraryIsRefused) {
  const Scratch scratch("cut-workbook");
  const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(300, true)));
  const fs::path whole = scratch.folder / "whole.xlsx";
  const Outcome first = RunToEnd(Command("batch", {"-o", whole.string(), in}));
  ASSERT_EQ(first.exit_code, 0) << Describe(first);
  const unsigned long long size = SheetSize(whole);
  ASSERT_GT(size, 1000u);
  const std::string out = PathToUtf8(WriteBytes(scratch.folder / "out.xlsx", "earlier output\n"));
  Launch launch;
  launch.args = Command("batch", {"-o", out, in});
  launch.env = scratch.Env();
  launch.file_limit = size - 60;  // inside the sheet's last element
  const Outcome outcome = RunToEnd(launch);
  EXPECT_EQ(outcome.exit_code, 1) << Describe(outcome);
  EXPECT_NE(outcome.err.find("無法寫入活頁簿：" + out), std::string::npos) << outcome.err;
  EXPECT_TRUE(ReadBytes(out) == "earlier output\n");
}

// --- Help and version report a failed write --------------------------------

TEST(HelpAndVersion, ReportAFailedWriteAndAreQuietOnAClosedPipe) {
  const fs::path folder = TestFolder("help");
  const fs::path full = folder / "full";
  const bool have_full = IsRoot() && mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  if (!have_full) {
    std::cout << "skipped without root: a full device\n";
  }
  const std::vector<std::vector<std::string>> commands = {{"--version"},
                                                          {"--help"},
                                                          {"table", "--help"},
                                                          {"convert", "--help"},
                                                          {"batch", "--help"},
                                                          {"plot", "--help"},
                                                          {"make", "--help"},
                                                          {"list", "--help"},
                                                          {"check", "--help"},
                                                          {"--generate-man"},
                                                          {"--generate-completion", "bash"}};
  enum class Stdout { kFull, kClosed, kClosedPipe };
  for (const auto& command : commands) {
    for (const Stdout kind : {Stdout::kFull, Stdout::kClosed, Stdout::kClosedPipe}) {
      if (kind == Stdout::kFull && !have_full) {
        continue;
      }
      Launch launch;
      launch.args = command;
      int pipe_fds[2] = {-1, -1};
      if (kind == Stdout::kFull) {
        launch.stdout_fd = open(full.c_str(), O_WRONLY);
      } else if (kind == Stdout::kClosed) {
        launch.close_stdout = true;
      } else {
        ASSERT_EQ(pipe(pipe_fds), 0);
        close(pipe_fds[0]);
        launch.stdout_fd = pipe_fds[1];
      }
      const Outcome outcome = RunToEnd(launch);
      if (launch.stdout_fd >= 0) {
        close(launch.stdout_fd);
      }
      const std::string name = command[0] + (command.size() > 1 ? " " + command[1] : "") +
                               (kind == Stdout::kFull     ? " to a full device"
                                : kind == Stdout::kClosed ? " with standard output closed"
                                                          : " to a closed pipe");
      EXPECT_EQ(outcome.signal, 0) << name << ": " << Describe(outcome);
      EXPECT_EQ(outcome.exit_code, 1) << name << ": " << Describe(outcome);
      if (kind == Stdout::kClosedPipe) {
        EXPECT_EQ(outcome.err, "") << name;
      } else {
        EXPECT_TRUE(outcome.err.starts_with("無法寫入標準輸出（")) << name << ": " << outcome.err;
      }
    }
  }
}

// --- Binary files are not written to a terminal ----------------------------

TEST(Terminal, BinaryFilesAreRefusedTextIsWritten) {
  const fs::path folder = TestFolder("terminal");
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", ClassText(3)));
  fs::create_symlink("/proc/self/fd/1", folder / "picture.png");
  fs::create_symlink("/proc/self/fd/1", folder / "class.xlsx");
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool binary;
  };
  std::vector<Case> cases = {
      {"batch -o LINK.xlsx", Command("batch", {"-o", (folder / "class.xlsx").string(), in}), true},
      {"batch (CSV is text)", Command("batch", {in}), false},
      {"table (text)", Command("table"), false},
  };
#ifdef TESSELIN_CLI_DRAWS
  cases.push_back({"plot --format png -o -", Plot({"--format", "png", "-o", "-"}), true});
  cases.push_back({"plot --format pdf -o -", Plot({"--format", "pdf", "-o", "-"}), true});
  cases.push_back({"plot -o LINK.png", Plot({"-o", (folder / "picture.png").string()}), true});
  cases.push_back({"table --pdf -o -", Command("table", {"--pdf", "-o", "-"}), true});
  cases.push_back({"plot -o - (SVG is text)", Plot({"-o", "-"}), false});
#endif
  for (const Case& c : cases) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    Launch launch;
    launch.args = c.args;
    launch.stdout_fd = slave;
    launch.drain_fd = master;
    const Outcome outcome = RunToEnd(launch);
    close(slave);
    close(master);
    if (c.binary) {
      EXPECT_EQ(outcome.exit_code, 2) << c.name << ": " << Describe(outcome);
      EXPECT_NE(outcome.err.find("終端機"), std::string::npos) << c.name << ": " << outcome.err;
      EXPECT_NE(outcome.err.find("-o 檔名"), std::string::npos) << c.name << ": " << outcome.err;
      EXPECT_NE(outcome.err.find("管線"), std::string::npos) << c.name << ": " << outcome.err;
      EXPECT_EQ(outcome.out, "") << c.name;
    } else {
      EXPECT_EQ(outcome.exit_code, 0) << c.name << ": " << Describe(outcome);
      EXPECT_GT(outcome.out.size(), 100u) << c.name;
    }
  }
}

// --- A file the user may not write ------------------------------------------

// A 0444 target is refused as the shell's `>` refuses it: for a user,
// "Permission denied" and the old file untouched; root may write it, as
// with the shell, and the file stays 0444.
TEST(ReadOnlyTarget, IsRefusedAsTheShellRefusesIt) {
  struct Case {
    std::string name;
    std::string target;
    bool draws;
  };
  const std::vector<Case> cases = {{"table", "table.txt", false},
                                   {"batch to CSV", "out.csv", false},
                                   {"batch to a workbook", "out.xlsx", false},
                                   {"plot", "plot.svg", true}};
  struct Who {
    std::string name;
    bool as_nobody;
    bool refused;
  };
  std::vector<Who> who;
  if (IsRoot()) {
    who.push_back({"root", false, false});
    who.push_back({"nobody", true, true});
  } else {
    who.push_back({"a user", false, true});
  }
  for (const Who& w : who) {
    for (const Case& c : cases) {
#ifndef TESSELIN_CLI_DRAWS
      if (c.draws) {
        continue;
      }
#endif
      const Scratch scratch("read-only");
      fs::permissions(scratch.folder, fs::perms::all);
      fs::permissions(scratch.tmp, fs::perms::all);
      fs::permissions(scratch.folder / "runtime", fs::perms::all);
      const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(3)));
      fs::permissions(in, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
      const std::string out = PathToUtf8(WriteBytes(scratch.folder / c.target, "earlier output\n"));
      fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                      fs::perm_options::replace);
      Launch launch;
      launch.args = c.name == "table"  ? Command("table", {"-o", out})
                    : c.name == "plot" ? Plot({"-o", out})
                                       : Command("batch", {"-o", out, in});
      launch.env = {{"TMPDIR", scratch.tmp.string()}};
      launch.as_nobody = w.as_nobody;
      const Outcome outcome = RunToEnd(launch);
      if (outcome.exit_code == kCannotDropPrivileges) {
        GTEST_SKIP() << "cannot run as nobody here";
      }
      const std::string name = w.name + ", " + c.name;
      if (w.refused) {
        EXPECT_EQ(outcome.exit_code, 1) << name << ": " << Describe(outcome);
        EXPECT_NE(outcome.err.find(c.target + "（Permission denied）"), std::string::npos)
            << name << ": " << outcome.err;
        EXPECT_TRUE(ReadBytes(out) == "earlier output\n") << name;
      } else {
        EXPECT_EQ(outcome.exit_code, 0) << name << ": " << Describe(outcome);
        EXPECT_FALSE(ReadBytes(out) == "earlier output\n") << name;
      }
      EXPECT_EQ(fs::status(out).permissions(),
                fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
          << name;
      const std::vector<std::string> expected = {"class.csv", "runtime", c.target, "tmp"};
      std::vector<std::string> sorted = expected;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(Names(scratch.folder), sorted) << name;
    }
  }
}

// --- Names of folders -----------------------------------------------------

// A name that ends in / (or in . or ..) names a folder, as the shell's `>`
// takes it: refused before anything runs (exit 2) with the shell's reason,
// and nothing in the folder changes: not the file "keep" behind "keep/", not
// a new file "new". The empty name names nothing and is refused too.
TEST(FolderNames, AreRefusedAndChangeNothing) {
  struct Name {
    std::string name;
    std::string output;  // relative to the scratch folder
    std::string reason;
  };
  const std::vector<Name> names = {
      {"a file with a slash", "keep/", "（Not a directory）"},
      {"a workbook with a slash", "keep.xlsx/", "（Not a directory）"},
      {"a new name with a slash", "new/", "（Is a directory）"},
      {"a folder with a slash", "sub/", "（Is a directory）"},
      {"a file then a dot", "keep/.", "（Not a directory）"},
      {"a folder then two dots", "sub/..", "（Is a directory）"},
      {"the empty name", "", "輸出檔的名稱是空的"},
  };
  const std::vector<std::string> commands = {"table", "batch", "plot"};
  for (const Name& n : names) {
    for (const std::string& command : commands) {
#ifndef TESSELIN_CLI_DRAWS
      if (command == "plot") {
        continue;
      }
#endif
      const Scratch scratch("folder-names");
      const fs::path& folder = scratch.folder;
      WriteBytes(folder / "keep", "precious\n");
      WriteBytes(folder / "keep.xlsx", "a workbook\n");
      fs::create_directories(folder / "sub");
      const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", ClassText(3)));
      const std::vector<std::string> before = Names(folder);
      const std::string output = n.output.empty() ? "" : (folder / n.output).string();
      Launch launch;
      launch.args = command == "table"  ? Command("table", {"-o", output})
                    : command == "plot" ? Plot({"-o", output})
                                        : Command("batch", {"-o", output, in});
      launch.env = scratch.Env();
      const Outcome outcome = RunToEnd(launch);
      const std::string what = n.name + ", " + command;
      EXPECT_EQ(outcome.exit_code, 2) << what << ": " << Describe(outcome);
      EXPECT_NE(outcome.err.find(n.reason), std::string::npos) << what << ": " << outcome.err;
      EXPECT_TRUE(outcome.out.empty()) << what;
      EXPECT_EQ(Names(folder), before) << what;
      EXPECT_TRUE(ReadBytes(folder / "keep") == "precious\n") << what;
      EXPECT_TRUE(ReadBytes(folder / "keep.xlsx") == "a workbook\n") << what;
      EXPECT_TRUE(fs::is_empty(folder / "sub")) << what;
      EXPECT_TRUE(fs::is_empty(scratch.tmp)) << what;
    }
  }
}

// --- Long names ------------------------------------------------------------

// A folder `depth` levels deep under `top`, each level named `part`, made one
// level at a time (its path is longer than the system takes whole); removed
// the same way, from the bottom up, with whatever each level holds.
class DeepFolder {
 public:
  DeepFolder(const fs::path& top, std::string part, int depth) : part_(std::move(part)) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
      levels_.push_back(fd);
      mkdirat(fd, part_.c_str(), 0700);
      fd = openat(fd, part_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    deepest_ = fd;
  }
  ~DeepFolder() {
    if (deepest_ >= 0) {
      Empty(deepest_);
      close(deepest_);
    }
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
      unlinkat(*level, part_.c_str(), AT_REMOVEDIR);
      close(*level);
    }
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;
  [[nodiscard]] int Fd() const { return deepest_; }
  // The names the deepest folder holds, sorted.
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    const int fd = dup(deepest_);
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
      return names;
    }
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  void Empty(int fd) const {
    for (const std::string& name : Names()) {
      unlinkat(fd, name.c_str(), 0);
    }
  }
  std::string part_;
  std::vector<int> levels_;
  int deepest_ = -1;
};

// Any name the shell's `>` can create is an output: a 250-byte name (its
// temporary name would be longer than a folder holds), and a relative name
// from a working folder whose path is longer than the system takes.
TEST(LongNames, AnyNameTheShellCanCreateIsWritten) {
  struct Case {
    std::string name;
    std::string extension;
  };
  const std::vector<Case> cases = {
      {"table", ".txt"}, {"batch to CSV", ".csv"}, {"batch to a workbook", ".xlsx"}};
  for (const Case& c : cases) {
    for (const bool deep : {false, true}) {
      const Scratch scratch("long-names");
      const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(3)));
      DeepFolder folder(scratch.folder, std::string(200, 'd'), deep ? 25 : 0);
      ASSERT_GE(folder.Fd(), 0);
      const std::string name =
          deep ? "out" + c.extension : std::string(250 - c.extension.size(), 'n') + c.extension;
      const fs::path output = deep ? fs::path(name) : scratch.folder / name;
      Launch launch;
      launch.args = c.name == "table" ? Command("table", {"-o", output.string()})
                                      : Command("batch", {"-o", output.string(), in});
      launch.env = scratch.Env();
      if (deep) {
        launch.folder_fd = folder.Fd();
      }
      const Outcome outcome = RunToEnd(launch);
      const std::string what = c.name + (deep ? ", from a deep folder" : ", 250 bytes");
      EXPECT_EQ(outcome.exit_code, 0) << what << ": " << Describe(outcome);
      if (deep) {
        EXPECT_EQ(folder.Names(), std::vector<std::string>{name}) << what;
      } else {
        EXPECT_TRUE(fs::is_regular_file(output)) << what;
        EXPECT_EQ(Names(scratch.folder).size(), 4u) << what;  // class.csv, the output, tmp, runtime
      }
    }
  }
  // make's data file of a group of 70 characters: a 240-byte name.
  const Scratch scratch("long-names");
  std::string group;
  for (int i = 0; i < 70; ++i) {
    group += "群";
  }
  Launch launch;
  launch.args = {"make",
                 "--group",
                 group,
                 "--year",
                 "114",
                 "--data-dir",
                 scratch.folder.string(),
                 std::string(TESSELIN_FIXTURES) + "/tables/five_subjects.csv"};
  launch.env = scratch.Env();
  const Outcome made = RunToEnd(launch);
  EXPECT_EQ(made.exit_code, 0) << "make: " << Describe(made);
  EXPECT_TRUE(fs::is_regular_file(scratch.folder / ("114學年度原始成績(" + group + ").txt")));
}

// --- Links in shared folders ----------------------------------------------

// A link in a sticky folder that everyone may write (as /tmp) is followed
// only where the kernel's fs.protected_symlinks follows it on open: when it
// belongs to the user or to the folder's owner. Otherwise -o is refused,
// naming the link, and the file it points at keeps every byte. Links owned
// by another user need root to make.
TEST(SharedFolderLinks, AreFollowedOnlyWhereTheKernelFollowsThem) {
  if (!IsRoot()) {
    GTEST_SKIP() << "making a link owned by another user needs root";
  }
  constexpr uid_t kNobody = 65534;
  struct Case {
    std::string name;
    fs::perms folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool link_on_the_way;  // the link is a folder on the way, not the last part
    bool followed;
  };
  const fs::perms shared = fs::perms::all | fs::perms::sticky_bit;
  const std::vector<Case> cases = {
      {"another user's link in a shared folder", shared, 0, kNobody, false, false},
      {"another user's folder link in a shared folder", shared, 0, kNobody, true, false},
      {"the user's own link in a shared folder", shared, 0, 0, false, true},
      {"the folder owner's link in a shared folder", shared, kNobody, kNobody, false, true},
      {"another user's link in a folder that is not sticky", fs::perms::all, 0, kNobody, false,
       true},
  };
  for (const Case& c : cases) {
    const Scratch scratch("shared-links");
    const fs::path folder = scratch.folder / "shared";
    fs::create_directories(folder);
    ASSERT_EQ(chown(folder.c_str(), c.folder_owner, 0), 0);
    fs::permissions(folder, c.folder_mode, fs::perm_options::replace);
    const fs::path victim = WriteBytes(scratch.folder / "victim.txt", "victim\n");
    const fs::path link = c.link_on_the_way ? folder / "way" : folder / "out.txt";
    fs::create_symlink(c.link_on_the_way ? scratch.folder : victim, link);
    ASSERT_EQ(lchown(link.c_str(), c.link_owner, 0), 0);
    const fs::path output = c.link_on_the_way ? link / "victim.txt" : link;
    const Outcome outcome = RunToEnd(Command("table", {"-o", output.string()}));
    if (c.followed) {
      EXPECT_EQ(outcome.exit_code, 0) << c.name << ": " << Describe(outcome);
      EXPECT_FALSE(ReadBytes(victim) == "victim\n") << c.name;
    } else {
      EXPECT_EQ(outcome.exit_code, 1) << c.name << ": " << Describe(outcome);
      EXPECT_NE(outcome.err.find("連結 " + link.string() + " 屬於別的使用者"), std::string::npos)
          << c.name << ": " << outcome.err;
      EXPECT_TRUE(ReadBytes(victim) == "victim\n") << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
  }
}

// --- Few descriptors ---------------------------------------------------------

using testing::kSanitized;

// With few descriptors left (ulimit -n 4 to 16), a workbook, a picture and a
// printed table either are written or fail with a message in Chinese: never
// a crash (the library's workbook_close on a workbook half made, Qt's and
// GLib's aborts), never the library's English lines, never a temporary file
// left behind, and the earlier output keeps every byte.
TEST(FewDescriptors, NeverCrashAndLeaveNothingBehind) {
  if (kSanitized) {
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
  }
  struct Case {
    std::string name;
    std::string target;
    bool draws;
  };
  const std::vector<Case> cases = {{"batch to a workbook", "out.xlsx", false},
                                   {"batch to CSV", "out.csv", false},
                                   {"plot", "plot.png", true},
                                   {"table --pdf", "table.pdf", true}};
  for (const Case& c : cases) {
#ifndef TESSELIN_CLI_DRAWS
    if (c.draws) {
      continue;
    }
#endif
    for (rlim_t limit = 4; limit <= 16; ++limit) {
      const Scratch scratch("few-descriptors");
      const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(3)));
      const fs::path out = WriteBytes(scratch.folder / c.target, "earlier output\n");
      Launch launch;
      launch.args = c.name == "plot"          ? Plot({"-o", out.string()})
                    : c.name == "table --pdf" ? Command("table", {"--pdf", "-o", out.string()})
                                              : Command("batch", {"-o", out.string(), in});
      launch.env = scratch.Env();
      launch.descriptor_limit = limit;
      const Outcome outcome = RunToEnd(launch);
      const std::string what = c.name + ", ulimit -n " + std::to_string(limit);
      EXPECT_EQ(outcome.signal, 0) << what << ": " << Describe(outcome);
      EXPECT_TRUE(outcome.exit_code == 0 || outcome.exit_code == 1)
          << what << ": " << Describe(outcome);
      EXPECT_EQ(outcome.err.find("[ERROR]"), std::string::npos) << what << ": " << outcome.err;
      if (outcome.exit_code != 0) {
        EXPECT_FALSE(outcome.err.empty()) << what;
        EXPECT_TRUE(ReadBytes(out) == "earlier output\n") << what;
      }
      std::vector<std::string> expected = {"class.csv", "runtime", c.target, "tmp"};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Names(scratch.folder), expected) << what;
      EXPECT_TRUE(fs::is_empty(scratch.tmp)) << what;
    }
  }
}

// --- ACLs and extended attributes ------------------------------------------

// The ACL of `path` of `type` as text (libacl's short form), or empty.
std::string AclText(const fs::path& path, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_get_file(path.c_str(), type);
  if (acl == nullptr) {
    return {};
  }
  char* text = acl_to_any_text(acl, nullptr, ',', 0);
  std::string result = text != nullptr ? text : "";
  acl_free(text);
  acl_free(acl);
  return result;
}

bool SetAcl(const fs::path& path, const std::string& text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_from_text(text.c_str());
  const bool set = acl != nullptr && acl_set_file(path.c_str(), type, acl) == 0;
  acl_free(acl);
  return set;
}

// A replaced file keeps its ACL (a user named in it keeps the access it
// gives, the group gains none) and its extended attributes, as sed -i and
// cp -p keep them; a new file in a folder with a default ACL gets what the
// shell's `>` gives it (mask::rw-, not the temporary file's).
TEST(Permissions, AReplacedFileKeepsItsAclAndAttributesANewFileGetsTheFolders) {
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"table", "out.txt"}, {"batch to CSV", "out.csv"}, {"batch to a workbook", "out.xlsx"}};
  for (const auto& [command, target] : commands) {
    const Scratch scratch("permissions");
    const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(3)));
    const auto args = [&](const fs::path& out) {
      return command == "table" ? Command("table", {"-o", out.string()})
                                : Command("batch", {"-o", out.string(), in});
    };
    // A replaced file.
    const fs::path out = WriteBytes(scratch.folder / target, "earlier output\n");
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                    fs::perm_options::replace);
    const std::string acl = "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---";
    if (!SetAcl(out, acl)) {
      GTEST_SKIP() << "no ACLs on this file system";
    }
    const bool attributes = setxattr(out.c_str(), "user.note", "kept", 4, 0) == 0;
    const std::string before = AclText(out);
    Launch launch;
    launch.args = args(out);
    launch.env = scratch.Env();
    const Outcome replaced = RunToEnd(launch);
    EXPECT_EQ(replaced.exit_code, 0) << command << ": " << Describe(replaced);
    EXPECT_FALSE(ReadBytes(out) == "earlier output\n") << command;
    EXPECT_EQ(AclText(out), before) << command;
    if (attributes) {
      std::array<char, 16> value{};
      const ssize_t size = getxattr(out.c_str(), "user.note", value.data(), value.size());
      EXPECT_EQ(std::string(value.data(), size > 0 ? static_cast<std::size_t>(size) : 0), "kept")
          << command;
    }
    // A new file in a folder with a default ACL, beside one the shell's
    // `>` (open with O_CREAT and 0666) makes there.
    const fs::path folder = scratch.folder / "shared";
    fs::create_directories(folder);
    ASSERT_TRUE(SetAcl(folder, "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT));
    const int shell = open((folder / "by-the-shell").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(shell, 0);
    close(shell);
    launch.args = args(folder / target);
    const Outcome created = RunToEnd(launch);
    EXPECT_EQ(created.exit_code, 0) << command << ": " << Describe(created);
    EXPECT_EQ(AclText(folder / target), AclText(folder / "by-the-shell")) << command;
    EXPECT_EQ(fs::status(folder / target).permissions(),
              fs::status(folder / "by-the-shell").permissions())
        << command;
  }
}

// --- Folders that keep a file from being replaced ----------------------------

// A file the user may write, in a folder that does not let it be replaced
// (one that takes no new file, or a sticky one where the file is another
// user's), is refused with what is true: the folder's doing, and how to get
// the result (standard output, then `>`); the file keeps every byte. Needs
// root, to run as nobody beside root's files.
TEST(FolderKeepsTheFile, IsBlamedOnTheFolderWithAWayOut) {
  if (!IsRoot()) {
    GTEST_SKIP() << "a file of another user needs root to make";
  }
  struct Folder {
    std::string name;
    fs::perms mode;
    std::string why;
  };
  const std::vector<Folder> folders = {
      {"a folder that takes no new file",
       fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
           fs::perms::others_read | fs::perms::others_exec,
       "不讓人在裡面建立檔案，這個檔無法整個換新"},
      {"a sticky folder", fs::perms::all | fs::perms::sticky_bit,
       "是共用的（sticky），只有檔案的主人能取代它"}};
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"table", "out.txt"}, {"batch to CSV", "out.csv"}, {"batch to a workbook", "out.xlsx"}};
  for (const Folder& f : folders) {
    for (const auto& [command, target] : commands) {
      const Scratch scratch("folder-keeps");
      fs::permissions(scratch.folder, fs::perms::all);
      fs::permissions(scratch.tmp, fs::perms::all);
      fs::permissions(scratch.runtime, fs::perms::all);
      const std::string in = PathToUtf8(WriteBytes(scratch.folder / "class.csv", ClassText(3)));
      fs::permissions(in, fs::perms::all);
      const fs::path folder = scratch.folder / "kept";
      fs::create_directories(folder);
      const fs::path out = WriteBytes(folder / target, "earlier output\n");
      fs::permissions(out,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                          fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                      fs::perm_options::replace);
      fs::permissions(folder, f.mode, fs::perm_options::replace);
      Launch launch;
      launch.args = command == "table" ? Command("table", {"-o", out.string()})
                                       : Command("batch", {"-o", out.string(), in});
      launch.env = {{"TMPDIR", scratch.tmp.string()}};
      launch.as_nobody = true;
      const Outcome outcome = RunToEnd(launch);
      if (outcome.exit_code == kCannotDropPrivileges) {
        GTEST_SKIP() << "cannot run as nobody here";
      }
      const std::string what = f.name + ", " + command;
      EXPECT_EQ(outcome.exit_code, 1) << what << ": " << Describe(outcome);
      EXPECT_NE(
          outcome.err.find("無法寫入輸出檔：" + out.string() + "（資料夾 " + folder.string() + " " +
                           f.why + "；這個檔本身可以寫入：請寫到標準輸出，再用 > 存進這個檔）"),
          std::string::npos)
          << what << ": " << outcome.err;
      EXPECT_TRUE(ReadBytes(out) == "earlier output\n") << what;
      EXPECT_EQ(Names(folder), std::vector<std::string>{target}) << what;
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
  }
}

}  // namespace
}  // namespace tesselin::cli
