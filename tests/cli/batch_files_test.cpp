// tesselin-cli batch and the files around it, through the binary: the input
// is read once from wherever it comes, the output is whole or absent, an
// output never overwrites an input, every row read is written, and a failed
// write or import says why.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/paths.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/encodings.h"
#include "tests/support/sanitized.h"

namespace tesselin::cli {
namespace {

using testing::ProcessResult;
using testing::RunProcess;
using testing::Utf8ToBig5;

const std::vector<std::string> kGroup = {"--group", "範例群", "--last", "114", "--this", "115"};
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The class of the examples: one candidate absent in 國文, so exit status 1.
const std::string kClass =
    "座號,國文,英文,數學,專一,專二\n"
    "01 王小明,72,65,58,81,77\n"
    "02 李小華,88.5,91,76,90,85\n"
    "03 陳大文,缺考,60,60,60,60\n";

std::vector<std::string> Batch(std::vector<std::string> more) {
  std::vector<std::string> args = {"batch"};
  args.insert(args.end(), kGroup.begin(), kGroup.end());
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A shell command line: the CLI's path, then each argument quoted.
std::string ShellLine(const std::vector<std::string>& args) {
  std::string line = "'" + std::string(TESSELIN_CLI_BINARY) + "'";
  for (const std::string& arg : args) {
    line += " '" + arg + "'";
  }
  return line;
}

ProcessResult Shell(const std::string& script) {
  return RunProcess("/bin/bash", {"-c", script});
}

// The names in `folder`, to see that no temporary file is left behind.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The output of the example class in its plain form: --no-bom, so no
// byte-order mark and the input's line feeds.
std::string ReferenceOutput() {
  const std::filesystem::path folder = TestFolder("reference");
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", kClass));
  const ProcessResult result = RunCli(Batch({"--no-bom", in}));
  EXPECT_EQ(result.exit_code, 1) << result.err;
  return result.out;
}

// `text` with every line end made CRLF.
std::string Crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return out;
}

// `text` with every line end made a CR alone (old Mac text), or for `mixed`
// LF, CR and CRLF in turn.
std::string Cr(const std::string& text, bool mixed = false) {
  const char* const ends[] = {"\r", "\n", "\r\n"};
  std::string out;
  std::size_t count = 0;
  for (const char c : text) {
    out += c == '\n' ? std::string(ends[mixed ? count++ % 3 : 0]) : std::string(1, c);
  }
  return out;
}

// The plain form as batch writes it by default, for Excel: a UTF-8
// byte-order mark and CRLF line ends.
std::string ForExcel(const std::string& plain) {
  return std::string(kBom) + Crlf(plain);
}

// UTF-8 output always starts with a byte-order mark and ends its lines in
// CRLF, so that Excel reads it right, whatever the input; with --no-bom it
// has no mark and its lines end as the input's first line ends. Big5 output
// has no mark. Lines of the input end in LF, CRLF or a CR alone, in any mix.
TEST(BatchOutputForm, MarkAndCrlfUnlessNoBom) {
  const std::string reference = ReferenceOutput();
  EXPECT_TRUE(reference.starts_with("座號,國文,英文,數學,專一,專二,加權總分,")) << reference;
  EXPECT_NE(reference.find("\n01 王小明,72,65,58,81,77,511,73,63,57,82,75,507,73,63,57,81,75,505,"
                           "56,56,56,\n"),
            std::string::npos)
      << reference;
  EXPECT_TRUE(reference.ends_with(",國文成績不是數字\n")) << reference;
  const std::string crlf_reference = Crlf(reference);
  const std::string crlf_class = Crlf(kClass);
  const std::string big5_class = Utf8ToBig5(kClass);
  const std::string big5_reference = Utf8ToBig5(reference);
  const ProcessResult utf16 =
      RunProcess("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UTF-16LE"}, crlf_class);
  const ProcessResult utf16_cr =
      RunProcess("/usr/bin/iconv", {"-f", "UTF-8", "-t", "UTF-16LE"}, Cr(kClass));
  struct Case {
    std::string name;
    std::string input;
    std::vector<std::string> options;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"UTF-8, LF", kClass, {}, ForExcel(reference)},
      {"UTF-8, CRLF", crlf_class, {}, ForExcel(reference)},
      {"UTF-8 with a mark", std::string(kBom) + kClass, {}, ForExcel(reference)},
      {"UTF-8, LF, --no-bom", kClass, {"--no-bom"}, reference},
      {"UTF-8, CRLF, --no-bom", crlf_class, {"--no-bom"}, crlf_reference},
      {"UTF-8 with a mark, --no-bom", std::string(kBom) + kClass, {"--no-bom"}, reference},
      {"UTF-16 LE, CRLF", "\xFF\xFE" + utf16.out, {}, ForExcel(reference)},
      {"UTF-16 LE, --no-bom", "\xFF\xFE" + utf16.out, {"--no-bom"}, crlf_reference},
      {"Big5, LF", big5_class, {}, Crlf(big5_reference)},
      {"Big5, LF, --no-bom", big5_class, {"--no-bom"}, big5_reference},
      {"UTF-8, CR", Cr(kClass), {}, ForExcel(reference)},
      {"UTF-8, CR, --no-bom", Cr(kClass), {"--no-bom"}, Cr(reference)},
      {"UTF-8, LF, CR and CRLF in turn", Cr(kClass, true), {}, ForExcel(reference)},
      {"UTF-16 LE, CR", "\xFF\xFE" + utf16_cr.out, {}, ForExcel(reference)},
      {"Big5, CR", Cr(big5_class), {}, Crlf(big5_reference)},
  };
  const std::filesystem::path folder = TestFolder("form");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(PathToUtf8(WriteBytes(folder / "in.csv", c.input)));
    const ProcessResult result = RunCli(Batch(args));
    EXPECT_EQ(result.exit_code, 1) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, c.expected) << c.name;
  }
}

// A file, standard input as "-", /dev/stdin and a pipe by name give the same
// output and the same exit status.
TEST(BatchInput, EveryKindOfInputGivesTheSameResult) {
  const std::string reference = ForExcel(ReferenceOutput());
  const std::filesystem::path folder = TestFolder("inputs");
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", kClass));
  struct Case {
    std::string name;
    std::string script;
  };
  const std::vector<Case> cases = {
      {"file", ShellLine(Batch({in}))},
      {"dash", ShellLine(Batch({"-"})) + " < '" + in + "'"},
      {"dash from a pipe", "cat '" + in + "' | " + ShellLine(Batch({"-"}))},
      {"/dev/stdin from a pipe", "cat '" + in + "' | " + ShellLine(Batch({"/dev/stdin"}))},
      {"process substitution", ShellLine(Batch({})) + " <(cat '" + in + "')"},
      {"dash to -o -", "cat '" + in + "' | " + ShellLine(Batch({"-o", "-", "-"}))},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Shell(c.script);
    EXPECT_EQ(result.exit_code, 1) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, reference) << c.name;
    EXPECT_NE(result.err.find("有 1 列無法換算"), std::string::npos)
        << c.name << ": " << result.err;
  }
  // Through a pipe into -o: the file is written whole.
  const ProcessResult piped =
      Shell("cat '" + in + "' | " + ShellLine(Batch({"-o", (folder / "po.csv").string(), "-"})));
  EXPECT_EQ(piped.exit_code, 1) << piped.err;
  EXPECT_EQ(ReadBytes(folder / "po.csv"), reference);
}

// UTF-8 without a mark, longer than any read, with characters across every
// 1 MiB boundary: still UTF-8, captions and notes included.
TEST(BatchInput, EncodingIsDecidedOnTheWholeInput) {
  std::string input = "座號,國文,英文,數學,專一,專二\n";
  std::size_t rows = 0;
  while (input.size() < 3'500'000) {
    input += "王小明" + std::to_string(rows++) + ",72,65,58,81,77\n";
  }
  input += "林美麗,缺考,1,2,3,4\n";
  const std::filesystem::path folder = TestFolder("long-utf8");
  const std::string in = PathToUtf8(WriteBytes(folder / "in.csv", input));
  const ProcessResult result = RunCli(Batch({"-o", (folder / "out.csv").string(), in}));
  EXPECT_EQ(result.exit_code, 1) << result.err;
  const std::string out = ReadBytes(folder / "out.csv");
  EXPECT_TRUE(out.starts_with(std::string(kBom) + "座號,國文,英文,數學,專一,專二,加權總分,"));
  EXPECT_TRUE(out.ends_with("林美麗,缺考,1,2,3,4,,,,,,,,,,,,,,,,,國文成績不是數字\r\n"));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), static_cast<long>(rows + 2));
}

// An output that is an input of the run is refused before anything is
// written, by any path or link, and so is a standard output that is the
// input.
TEST(BatchOutput, NeverTheSameFileAsAnInput) {
  const std::filesystem::path folder = TestFolder("same-file");
  const std::filesystem::path data = folder / "data";
  std::filesystem::create_directories(data);
  for (const char* year : {"114", "115"}) {
    const std::string name = std::string(year) + "學年度原始成績(範例群).txt";
    std::filesystem::copy_file(std::filesystem::path(TESSELIN_SAMPLES) / name, data / name);
  }
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", kClass));
  std::filesystem::create_symlink(folder / "class.csv", folder / "link.csv");
  std::filesystem::create_hard_link(folder / "class.csv", folder / "hard.csv");
  const std::string data_file = (data / "114學年度原始成績(範例群).txt").string();
  const std::vector<std::string> with_data = {"--data-dir", data.string()};
  const auto batch = [&](std::vector<std::string> more) {
    more.insert(more.begin(), with_data.begin(), with_data.end());
    return ShellLine(Batch(more));
  };
  struct Case {
    std::string name;
    std::string script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"-o the input", batch({"-o", in, in}), "輸出檔不可與輸入檔相同"},
      {"-o a symbolic link to it", batch({"-o", (folder / "link.csv").string(), in}), "link.csv"},
      {"-o a hard link to it", batch({"-o", (folder / "hard.csv").string(), in}), "hard.csv"},
      {"-o a data file", batch({"-o", data_file, in}), "114學年度原始成績(範例群).txt"},
      {"-o the input read as -", batch({"-o", in, "-"}) + " < '" + in + "'", "標準輸入"},
      {"standard output appended to the input", batch({in}) + " >> '" + in + "'",
       "標準輸出不可與輸入檔相同"},
      {"plot -o a data file",
       ShellLine({"plot", "--group", "範例群", "--last", "114", "--this", "115", "--data-dir",
                  data.string(), "--scores", "1,2,3,4,5", "-o", data_file}),
       "輸出檔不可與輸入檔相同"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Shell(c.script);
    EXPECT_EQ(result.exit_code, 2) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(ReadBytes(folder / "class.csv"), kClass) << c.name;
  }
  EXPECT_EQ(ReadBytes(data_file),
            ReadBytes(std::filesystem::path(TESSELIN_SAMPLES) / "114學年度原始成績(範例群).txt"));
}

// Runs that fail keep an earlier output whole and leave no temporary file:
// an input with no candidate, an input that cannot be opened, a folder whose
// files may not grow (a file-size limit, with SIGXFSZ ignored so that the
// write fails instead).
TEST(BatchOutput, AFailedRunKeepsTheEarlierOutput) {
  const std::filesystem::path folder = TestFolder("failed-run");
  std::string big = "座號,國文,英文,數學,專一,專二\n";
  for (int i = 0; i < 200; ++i) {
    big += "S" + std::to_string(i) + ",72,65,58,81,77\n";
  }
  const std::string big_in = PathToUtf8(WriteBytes(folder / "big.csv", big));
  const std::string out = (folder / "out.csv").string();
  struct Case {
    std::string name;
    std::string script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"empty input", ShellLine(Batch({"-o", out, "-"})) + " < /dev/null", "輸入檔沒有考生資料"},
      {"a mark alone", "printf '\\357\\273\\277' | " + ShellLine(Batch({"-o", out, "-"})),
       "輸入檔沒有考生資料"},
      {"a header alone",
       "printf '座號,國文,英文,數學,專一,專二\\r\\n' | " + ShellLine(Batch({"-o", out, "-"})),
       "輸入檔沒有考生資料"},
      {"no such input", ShellLine(Batch({"-o", out, (folder / "none.csv").string()})),
       "無法開啟輸入檔"},
      {"a file-size limit", "trap '' XFSZ; ulimit -f 4; " + ShellLine(Batch({"-o", out, big_in})),
       "無法寫入輸出檔"},
      {"a full standard output", ShellLine(Batch({big_in})) + " > /dev/full", "無法寫入標準輸出"},
  };
  for (const Case& c : cases) {
    WriteBytes(out, "earlier output\n");
    const ProcessResult result = Shell(c.script);
    EXPECT_EQ(result.exit_code, 1) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(ReadBytes(out), "earlier output\n") << c.name;
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"big.csv", "out.csv"})) << c.name;
  }
}

// A folder that is full: a small file system of its own (a tmpfs mounted in
// a mount namespace of the run, so it needs root). The earlier output stays
// whole and no temporary file is left; a workbook's message gives the
// system's cause in Chinese and none of the library's own lines.
TEST(BatchOutput, AFullFolderKeepsTheEarlierOutput) {
  struct Case {
    std::string name;
    std::string target;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"CSV", "out.csv", "無法寫入輸出檔"},
      {"a workbook", "out.xlsx", "（無法把活頁簿壓縮寫入：No space left on device）"}};
  for (const Case& c : cases) {
    const std::filesystem::path folder = TestFolder("full-folder");
    std::string big = "座號,國文,英文,數學,專一,專二\n";
    for (int i = 0; i < 5000; ++i) {
      big += "S" + std::to_string(i) + ",72,65,58,81,77\n";
    }
    const std::string in = PathToUtf8(WriteBytes(folder / "big.csv", big));
    const std::filesystem::path full = folder / "full";
    std::filesystem::create_directories(full);
    const std::string out = (full / c.target).string();
    const std::string script = "mount -t tmpfs -o size=64k tmpfs '" + full.string() +
                               "' || exit 77; echo mounted; printf 'earlier output\\n' > '" + out +
                               "'; " + ShellLine(Batch({"-o", out, in})) + "; status=$?; cat '" +
                               out + "'; ls -A '" + full.string() + "'; exit $status";
    const ProcessResult result = RunProcess(
        "/usr/bin/unshare", {"--mount", "--propagation", "private", "/bin/bash", "-c", script});
    if (!result.out.starts_with("mounted\n")) {
      // Not root, or no mount namespace allowed (a container).
      GTEST_SKIP() << "no tmpfs can be mounted here: " << result.err;
    }
    EXPECT_EQ(result.exit_code, 1) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(result.err.find("[ERROR]"), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "mounted\nearlier output\n" + c.target + "\n") << c.name;
  }
}

// A target that is a mount point (a file bind-mounted over it, in a mount
// namespace of the run, so it needs root) cannot be renamed over: the
// message says so and how to get the result, and the file keeps its bytes.
TEST(BatchOutput, ABindMountedTargetSaysWhyAndHowToGetTheResult) {
  const std::filesystem::path folder = TestFolder("bind-mounted");
  const std::string in = PathToUtf8(
      WriteBytes(folder / "class.csv", "座號,國文,英文,數學,專一,專二\nS1,72,65,58,81,77\n"));
  const std::string source = PathToUtf8(WriteBytes(folder / "source.csv", "earlier output\n"));
  const std::string out = PathToUtf8(WriteBytes(folder / "out.csv", "the mount point\n"));
  const std::string script = "mount --bind '" + source + "' '" + out +
                             "' || exit 77; echo mounted; " + ShellLine(Batch({"-o", out, in})) +
                             "; status=$?; cat '" + out + "'; exit $status";
  const ProcessResult result = RunProcess(
      "/usr/bin/unshare", {"--mount", "--propagation", "private", "/bin/bash", "-c", script});
  if (!result.out.starts_with("mounted\n")) {
    GTEST_SKIP() << "no bind mount can be made here: " << result.err;
  }
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_NE(result.err.find("無法寫入輸出檔：" + out +
                            "（這個檔是掛載（mount）在這裡的，無法換成新檔；這個檔本身可以寫入："
                            "請寫到標準輸出，再用 > 存進這個檔）"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, "mounted\nearlier output\n");
}

// A child process left running, reading its input from a named pipe that the
// test holds open.
class RunningBatch {
 public:
  RunningBatch(const std::vector<std::string>& args, const std::filesystem::path& fifo) {
    pid_ = fork();
    if (pid_ == 0) {
      // A signal that dumps core leaves no core file in the test's folder.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      // Every signal at its default, whatever the test runner chose.
      for (int number = 1; number <= SIGRTMAX; ++number) {
        signal(number, SIG_DFL);
      }
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      std::vector<char*> argv;
      std::string program = TESSELIN_CLI_BINARY;
      argv.push_back(program.data());
      std::vector<std::string> copy = args;
      for (std::string& arg : copy) {
        argv.push_back(arg.data());
      }
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    writer_.open(fifo, std::ios::binary);  // blocks until the child opens it
  }
  void Send(const std::string& bytes) { writer_ << bytes << std::flush; }
  // Sends the signal and returns the wait status.
  int Kill(int signal_number) {
    kill(pid_, signal_number);
    int status = 0;
    waitpid(pid_, &status, 0);
    return status;
  }

 private:
  pid_t pid_ = -1;
  std::ofstream writer_;
};

// Waits until `folder` holds a temporary file (the run has opened its output).
bool TemporaryFileAppears(const std::filesystem::path& folder) {
  for (int i = 0; i < 2000; ++i) {
    for (const std::string& name : Names(folder)) {
      if (name.ends_with(".tmp")) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

using testing::kSanitized;

// A run ended by a signal halfway leaves the target as it was: the earlier
// file, or no file. Every signal that ends the process also removes the
// temporary file first (the ones that dump core too); after SIGKILL nothing
// can, but the target is still never partial.
TEST(BatchOutput, AKilledRunLeavesTheTargetAsItWas) {
  struct Case {
    int signal_number;
    bool earlier_file;
  };
  const std::vector<Case> cases = {
      {SIGINT, true},    {SIGINT, false},  {SIGTERM, true},   {SIGHUP, true},  {SIGQUIT, true},
      {SIGQUIT, false},  {SIGABRT, true},  {SIGUSR1, true},   {SIGUSR2, true}, {SIGALRM, true},
      {SIGVTALRM, true}, {SIGPROF, true},  {SIGXCPU, true},   {SIGSEGV, true}, {SIGBUS, true},
      {SIGSYS, true},    {SIGRTMIN, true}, {SIGRTMAX, false}, {SIGKILL, true}, {SIGKILL, false}};
  for (const Case& c : cases) {
    if (kSanitized && (c.signal_number == SIGSEGV || c.signal_number == SIGBUS)) {
      continue;  // the sanitizer's own handler reports those, and the program leaves it be
    }
    const std::filesystem::path folder = TestFolder("killed");
    const std::filesystem::path fifo = folder / "in.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path out = folder / "out.csv";
    if (c.earlier_file) {
      WriteBytes(out, "earlier output\n");
    }
    RunningBatch run(Batch({"-o", out.string(), fifo.string()}), fifo);
    std::string rows = "座號,國文,英文,數學,專一,專二\n";
    for (int i = 0; i < 20000; ++i) {
      rows += "S" + std::to_string(i) + ",72,65,58,81,77\r\n";
    }
    run.Send(rows);
    ASSERT_TRUE(TemporaryFileAppears(folder));
    const int status = run.Kill(c.signal_number);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number) << c.signal_number;
    if (c.earlier_file) {
      EXPECT_EQ(ReadBytes(out), "earlier output\n") << c.signal_number;
    } else {
      EXPECT_FALSE(std::filesystem::exists(out)) << c.signal_number;
    }
    if (c.signal_number != SIGKILL) {
      std::vector<std::string> expected = {"in.fifo"};
      if (c.earlier_file) {
        expected.push_back("out.csv");
      }
      EXPECT_EQ(Names(folder), expected) << c.signal_number;
    }
  }
}

// Two runs to one target at once: both succeed and the target is the whole
// output of one of them.
TEST(BatchOutput, TwoRunsAtOnceLeaveOneWholeOutput) {
  const std::filesystem::path folder = TestFolder("concurrent");
  const auto class_of = [](int rows, const std::string& prefix) {
    std::string text = "座號,國文,英文,數學,專一,專二\n";
    for (int i = 0; i < rows; ++i) {
      text += prefix + std::to_string(i) + ",72,65," + std::to_string(i % 100) + ",81,77\n";
    }
    return text;
  };
  const std::string a = PathToUtf8(WriteBytes(folder / "a.csv", class_of(200000, "A")));
  const std::string b = PathToUtf8(WriteBytes(folder / "b.csv", class_of(20000, "B")));
  ASSERT_EQ(RunCli(Batch({"-o", (folder / "a.out").string(), a})).exit_code, 0);
  ASSERT_EQ(RunCli(Batch({"-o", (folder / "b.out").string(), b})).exit_code, 0);
  const std::string out = (folder / "out.csv").string();
  for (int round = 0; round < 3; ++round) {
    const ProcessResult both = Shell(ShellLine(Batch({"-o", out, a})) + " & first=$!; " +
                                     ShellLine(Batch({"-o", out, b})) +
                                     " & second=$!; wait $first || exit 1; wait $second");
    EXPECT_EQ(both.exit_code, 0) << both.err;
    const std::string written = ReadBytes(out);
    EXPECT_TRUE(written == ReadBytes(folder / "a.out") || written == ReadBytes(folder / "b.out"))
        << written.size();
  }
  EXPECT_EQ(Names(folder),
            (std::vector<std::string>{"a.csv", "a.out", "b.csv", "b.out", "out.csv"}));
}

// Quotes never swallow candidates: a record is one line, a line whose quotes
// are wrong is reported with its line number and written back whole as one
// quoted cell (its quotes doubled), and the lines after it are converted.
TEST(BatchRows, NoCandidateVanishes) {
  struct Case {
    std::string name;
    std::string input;
    std::vector<std::string> notes;  // per output line: its 備註, "" when converted
    std::string first_line = {};     // when given, how the first output line starts
  };
  const std::string tail = "02 李小華,88.5,91,76,90,85\n03 陳大文,60,60,60,60,60\n";
  const std::vector<Case> cases = {
      {"a quote opened and never closed",
       "\"01 王小明,72,65,58,81,77\n" + tail,
       {"第 1 行的引號到行尾都沒有結束，一格不可跨行；整列原樣放在第一欄", "", ""},
       "\"\"\"01 王小明,72,65,58,81,77\"" + std::string(16, ',') + ",第 1 行的引號"},
      {"a quote inside a field",
       "02 李,\"5\"0,1,2,3,4\n" + tail,
       {"第 1 行的引號位置不對：引號只能括住整格，格內的引號要寫成兩個；整列原樣放在第一欄", "",
        ""}},
      {"text after a closing quote",
       "\"小明\" 王,1,2,3,4,5\n" + tail,
       {"第 1 行的引號位置不對：引號只能括住整格，格內的引號要寫成兩個；整列原樣放在第一欄", "",
        ""}},
      {"a quoted field across lines",
       "\"01 王\n小明\",72,65,58,81,77\n" + tail,
       {"第 1 行的引號到行尾都沒有結束，一格不可跨行；整列原樣放在第一欄",
        "第 2 行的引號位置不對：引號只能括住整格，格內的引號要寫成兩個；整列原樣放在第一欄", "",
        ""}},
      {"the whole file in quotes",
       "\"01 王小明,72,65,58,81,77\n" + tail.substr(0, tail.size() - 1) + "\"\n",
       {"第 1 行的引號到行尾都沒有結束，一格不可跨行；整列原樣放在第一欄", "",
        "第 3 行的引號位置不對：引號只能括住整格，格內的引號要寫成兩個；整列原樣放在第一欄"}},
      {"a candidate absent in all five, first",
       "01 王小明,缺考,缺考,缺考,缺考,缺考\n" + tail,
       {"國文成績不是數字", "", ""}},
      {"a row with fewer fields",
       "01 王小明,72,65\n" + tail,
       {"欄位比第一列少（第 1 行有 3 個欄位，第一列有 6 個）", "", ""}},
      {"a row with more fields after a wider first row",
       "座號,國文,英文,數學,專一,專二,班級\n01,1,2,3,4,5\n02,1,2,3,4,5,三甲,x\n03,1,2,3,4,5,三乙\n",
       {"欄位比第一列少（第 2 行有 6 個欄位，第一列有 7 個）",
        "欄位比第一列多（第 3 行有 8 個欄位，第一列有 7 個）", ""}},
  };
  const std::filesystem::path folder = TestFolder("rows");
  for (const Case& c : cases) {
    const std::string in = PathToUtf8(WriteBytes(folder / "in.csv", c.input));
    // The plain form (--no-bom): lines as the input's.
    const ProcessResult result = RunCli(Batch({"--no-bom", in}));
    EXPECT_EQ(result.exit_code, 1) << c.name << ": " << result.err;
    std::vector<std::string> notes;
    std::size_t start = 0;
    while (start < result.out.size()) {
      const std::size_t end = result.out.find('\n', start);
      const std::string line = result.out.substr(start, end - start);
      notes.push_back(line.substr(line.rfind(',') + 1));
      start = end + 1;
    }
    if (c.input.starts_with("座號")) {
      notes.erase(notes.begin());  // the header's last caption
    }
    EXPECT_EQ(notes, c.notes) << c.name << "\n" << result.out;
    EXPECT_TRUE(result.out.starts_with(c.first_line)) << c.name << "\n" << result.out;
  }
}

// The header is known by what it says; --header and --no-header decide
// instead. A header that names some subjects but not all refuses the list.
TEST(BatchRows, HeaderByItsCaptions) {
  enum class First { kHeader, kCandidate, kRefused };
  struct Case {
    std::string first_row;
    std::vector<std::string> options;
    First first;
  };
  const std::vector<Case> cases = {
      {"座號,國文,英文,數學,專一,專二", {}, First::kHeader},
      {"Name,Chinese,English,Math,Specialty 1,Specialty 2", {}, First::kHeader},
      {"姓名,國文成績,英文成績,數學成績,專一成績,專二成績", {}, First::kHeader},
      {"姓名,國文成績,,,,", {}, First::kRefused},
      {"01 王小明,缺考,缺考,缺考,缺考,缺考", {}, First::kCandidate},
      {"座號,甲,乙,丙,丁,戊", {}, First::kCandidate},
      {"座號,甲,乙,丙,丁,戊", {"--header"}, First::kHeader},
      {"座號,國文,英文,數學,專一,專二", {"--no-header"}, First::kCandidate},
  };
  const std::filesystem::path folder = TestFolder("header");
  for (const Case& c : cases) {
    const std::string in =
        PathToUtf8(WriteBytes(folder / "in.csv", c.first_row + "\n01,1,2,3,4,5\n"));
    std::vector<std::string> args = c.options;
    args.emplace_back("--no-bom");  // the plain form: lines as the input's
    args.push_back(in);
    const ProcessResult result = RunCli(Batch(args));
    EXPECT_EQ(result.exit_code, c.first == First::kHeader ? 0 : 1)
        << c.first_row << ": " << result.err;
    const std::string first_line = result.out.substr(0, result.out.find('\n'));
    EXPECT_EQ(first_line.ends_with(",去年上限總級分,備註"), c.first == First::kHeader)
        << first_line;
    if (c.first == First::kRefused) {
      EXPECT_EQ(result.out, "") << c.first_row;
      EXPECT_NE(result.err.find("第 1 行的標題"), std::string::npos) << result.err;
    }
  }
}

// Output stays within a small multiple of the input: a very wide first row
// does not widen the rows after it.
TEST(BatchRows, OutputIsBoundedByTheInput) {
  std::string input = "座號,國文,英文,數學,專一,專二";
  for (int i = 0; i < 1'000'000; ++i) {
    input += ",x";
  }
  input += "\n";
  for (int i = 0; i < 1000; ++i) {
    input += "S,1,2,3,4,5\n";
  }
  const std::filesystem::path folder = TestFolder("wide");
  const std::string in = PathToUtf8(WriteBytes(folder / "in.csv", input));
  const ProcessResult result = RunCli(Batch({"-o", (folder / "out.csv").string(), in}));
  EXPECT_EQ(result.exit_code, 1) << result.err;
  EXPECT_LT(std::filesystem::file_size(folder / "out.csv"), 2 * input.size());
}

// The peak resident memory of one batch run over `path`, in KiB.
long PeakKib(const std::filesystem::path& path) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<std::string> args = Batch({path.string()});
    std::vector<char*> argv;
    std::string program = TESSELIN_CLI_BINARY;
    argv.push_back(program.data());
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << path;
  return usage.ru_maxrss;
}

// Whatever the quotes do, memory stays at the size of a line: a run over a
// long file needs no more than one over a tenth of it, give or take a small
// part of the file (which also holds with a sanitizer's own memory).
TEST(BatchRows, MemoryStaysBoundedWhateverTheQuotesDo) {
  struct Case {
    std::string name;
    std::string first;  // after the header
    std::string row;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"a lone quote after the header", "\"\n", "S0123456789,72,65,58,81,77\n", ""},
      {"the whole file in quotes", "\"", "S0123456789,72,65,58,81,77\n", "\"\n"},
  };
  const std::filesystem::path folder = TestFolder("memory");
  const auto write = [&](const Case& c, int rows) {
    const std::filesystem::path path = folder / ("in-" + std::to_string(rows) + ".csv");
    std::ofstream out(path, std::ios::binary);
    out << "座號,國文,英文,數學,專一,專二\n" << c.first;
    for (int i = 0; i < rows; ++i) {
      out << c.row;
    }
    out << c.last;
    return path;
  };
  for (const Case& c : cases) {
    const long small = PeakKib(write(c, 150'000));
    const std::filesystem::path big = write(c, 1'500'000);
    const long big_peak = PeakKib(big);
    const auto big_kib = static_cast<long>(std::filesystem::file_size(big) / 1024);
    EXPECT_LT(big_peak, small + big_kib / 4) << c.name << ": peak " << big_peak << " KiB, " << small
                                             << " KiB over a tenth, input " << big_kib << " KiB";
  }
}

// A line longer than 16 MiB or a cell longer than 1 MiB refuses the list:
// the limit and the line are named, and the -o file keeps its bytes.
TEST(BatchLimits, ALineOrACellBeyondItsLimitRefusesTheList) {
  const std::string header = "座號,國文,英文,數學,專一,專二\n";
  const std::string row = "01,72,65,58,81,77\n";
  struct Case {
    std::string name;
    std::string input;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"no line end", header + std::string((16u << 20) + 1, 'y'), "第 2 行超過 16 MiB"},
      {"a long line after good ones", header + row + row + std::string(17u << 20, 'y') + "\n" + row,
       "第 4 行超過 16 MiB"},
      {"a long cell", header + row + "02," + std::string((1u << 20) + 1, '7') + ",1,2,3,4\n",
       "第 3 行第 2 欄超過 1 MiB"},
      {"a long quoted cell", header + "\"" + std::string(1u << 21, 'x') + "\",1,2,3,4,5\n",
       "第 2 行第 1 欄超過 1 MiB"},
      {"a quote left open", header + "\"" + std::string(1u << 21, 'x') + "\n" + row,
       "第 2 行第 1 欄超過 1 MiB"},
      {"in UTF-16", testing::Utf8ToUtf16(header + std::string(17u << 20, 'y'), false),
       "第 2 行超過 16 MiB"},
  };
  const std::filesystem::path folder = TestFolder("batch-limits");
  for (const Case& c : cases) {
    const std::string in = PathToUtf8(WriteBytes(folder / "in.csv", c.input));
    const std::string out = PathToUtf8(WriteBytes(folder / "out.csv", "the teacher's own file"));
    const ProcessResult result = RunCli(Batch({"-o", out, in}));
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(ReadBytes(out), "the teacher's own file") << c.name;
    EXPECT_EQ(result.out, "") << c.name;
  }
  // Just within both limits, the list converts.
  const std::string in = PathToUtf8(WriteBytes(
      folder / "in.csv", header + "\"" + std::string((1u << 20) - 2, 'x') + "\",72,65,58,81,77\n"));
  const ProcessResult within = RunCli(Batch({"-o", (folder / "within.csv").string(), in}));
  EXPECT_EQ(within.exit_code, 0) << within.err;
}

// A list that is no text (a workbook, a picture given as a list, UTF-16
// without its byte-order mark: a NUL among its first bytes) is refused, and
// the earlier output keeps its bytes; UTF-16 with its mark converts.
TEST(BatchInput, AListThatIsNoTextIsRefused) {
  const std::string header = "座號,國文,英文,數學,專一,專二\n";
  std::string rows;
  for (int k = 0; k < 50000; ++k) {
    rows += "01,72,65,58,81,77\n";
  }
  struct Case {
    std::string name;
    std::string input;
  };
  const std::vector<Case> cases = {
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + rows},
      {"a photo", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10) + rows},
      {"a workbook", std::string("PK\x03\x04\x14\0\x06\0", 8) + rows},
      {"an old workbook", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0", 10) + rows},
      {"UTF-16 without its mark", testing::Utf8ToUtf16(header + rows, false).substr(2)},
      {"UTF-16BE without its mark",
       testing::Utf8ToUtf16("國文成績,英文成績\n" + rows, true).substr(2)},
  };
  const std::filesystem::path folder = TestFolder("batch-not-text");
  for (const Case& c : cases) {
    const std::string in = PathToUtf8(WriteBytes(folder / "in.csv", c.input));
    const std::string out = PathToUtf8(WriteBytes(folder / "out.csv", "the teacher's own file"));
    const ProcessResult result = RunCli(Batch({"-o", out, in}));
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_NE(result.err.find("不是文字檔"), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(ReadBytes(out), "the teacher's own file") << c.name;
  }
  // The same rows in UTF-16 with the mark convert.
  const std::string in =
      PathToUtf8(WriteBytes(folder / "in.csv", testing::Utf8ToUtf16(header + rows, false)));
  const ProcessResult marked = RunCli(Batch({"-o", (folder / "marked.csv").string(), in}));
  EXPECT_EQ(marked.exit_code, 0) << marked.err;
}

// A FIFO that never ends a line is refused at the limit, with memory flat:
// a run fed 256 MiB needs no more than one fed 32 MiB (which also holds with
// a sanitizer's own memory), for the reading stops at the limit.
TEST(BatchLimits, AFifoWithoutLineEndsIsRefusedWithMemoryFlat) {
  const std::filesystem::path folder = TestFolder("batch-fifo-limit");
  const auto peak_when_fed = [&folder](std::size_t fed) {
    const std::filesystem::path fifo = folder / ("endless-" + std::to_string(fed) + ".csv");
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = fork();
    if (writer == 0) {
      signal(SIGPIPE, SIG_IGN);
      const int fd = open(fifo.c_str(), O_WRONLY);
      const std::string piece(1 << 16, 'y');
      for (std::size_t written = 0; fd >= 0 && written < fed; written += piece.size()) {
        if (write(fd, piece.data(), piece.size()) < 0) {
          break;  // the reader has gone
        }
      }
      _exit(0);
    }
    EXPECT_GT(writer, 0);
    const long peak = PeakKib(fifo);
    int status = 0;
    waitpid(writer, &status, 0);
    return peak;
  };
  const long small = peak_when_fed(std::size_t{32} << 20);
  const long big = peak_when_fed(std::size_t{256} << 20);
  EXPECT_LT(big, small + 32 * 1024)
      << "peak " << big << " KiB fed 256 MiB, " << small << " KiB fed 32 MiB";
}

// Every command reports a write error on standard output; a closed pipe is
// quiet.
TEST(StandardOutput, EveryCommandReportsAWriteError) {
  const std::filesystem::path folder = TestFolder("stdout");
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", "01,72,65,58,81,77\n"));
  const std::string sample =
      (std::filesystem::path(TESSELIN_SAMPLES) / "114學年度原始成績(範例群).txt").string();
  const std::vector<std::vector<std::string>> commands = {
      {"convert", "--group", "範例群", "--last", "114", "--this", "115", "--scores", "1,2,3,4,5"},
      {"convert", "--group", "範例群", "--last", "114", "--this", "115", "--scores", "1,2,3,4,5",
       "--json"},
      {"check", sample},
      {"check", "--json", sample},
      {"table", "--group", "範例群", "--last", "114", "--this", "115"},
      {"table", "--group", "範例群", "--last", "114", "--this", "115", "--csv"},
      Batch({in}),
      {"plot", "--group", "範例群", "--last", "114", "--this", "115", "--scores", "1,2,3,4,5", "-o",
       "-"},
      {"list", "--data-dir", TESSELIN_SAMPLES},
      {"list", "--json", "--data-dir", TESSELIN_SAMPLES},
      {"make", "--group", "範例群", "--year", "116", "--force", "--data-dir", folder.string(),
       std::string(TESSELIN_FIXTURES) + "/tables/five_subjects.csv"},
  };
  for (const auto& command : commands) {
    for (const std::string redirect : {" > /dev/full", " >&-"}) {
      const ProcessResult result = Shell(ShellLine(command) + redirect);
      EXPECT_EQ(result.exit_code, 1) << command[0] << redirect;
      EXPECT_NE(result.err.find("無法寫入標準輸出"), std::string::npos)
          << command[0] << redirect << ": " << result.err;
    }
    const ProcessResult piped = Shell(ShellLine(command) + " | head -c 1 > /dev/null");
    EXPECT_EQ(piped.err, "") << command[0];
  }
}

// Every command that imports says why the import failed, after the window's
// sentence, and which files the folder holds when the group or a year has none.
TEST(ImportFailure, EveryCommandSaysWhy) {
  const std::filesystem::path folder = TestFolder("import");
  const std::string in = PathToUtf8(WriteBytes(folder / "class.csv", "01,72,65,58,81,77\n"));
  const std::string bin_dir = std::filesystem::path(TESSELIN_CLI_BINARY).parent_path().string();
  struct Case {
    std::vector<std::string> group;
    std::string reason;
  };
  // Without --data-dir a missing file was looked for in the program's folder,
  // the user's data folder and the installed samples, and all three are named.
  const std::string user_dir = PathToUtf8(UserDataFolder().value());
  const std::string samples_dir =
      PathToUtf8((std::filesystem::path(bin_dir) / PathFromUtf8(TESSELIN_SAMPLES_FROM_PROGRAM))
                     .lexically_normal());
  const std::vector<Case> cases = {
      {{"--group", "範例群", "--last", "114", "--this", "116"},
       "請輸入正確學群及年度：找不到 116學年度原始成績(範例群).txt（資料夾 " + bin_dir + "、" +
           user_dir + "、" + samples_dir +
           "）\n學群「範例群」沒有 116 學年度的資料檔；它有 114、115 學年度的資料檔（tesselin-cli "
           "list 列出資料夾中的資料檔，tesselin-cli make 從成績人數表做出資料檔）\n"},
      {{"--group", "範例群", "--last", "x", "--this", "115"},
       "請輸入正確學群及年度：年度不是數字\n"},
      {{"--group", "短檔群", "--last", "1", "--this", "2", "--data-dir", FixturesDir()},
       "請輸入正確學群及年度：2學年度原始成績(短檔群).txt 檔案在第 504 "
       "個欄位之後就結束了，資料檔需要 "
       "505 個欄位（100 分到 0 分，每個分數 5 科）\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> commands = {
        {"convert", "--scores", "1,2,3,4,5"},
        {"table"},
        {"batch", in},
        {"plot", "--scores", "1,2,3,4,5", "-o", (folder / "plot.svg").string()}};
    for (std::vector<std::string>& command : commands) {
      command.insert(command.begin() + 1, c.group.begin(), c.group.end());
      const ProcessResult result = RunCli(command);
      EXPECT_EQ(result.exit_code, 1) << command[0];
      EXPECT_EQ(result.err, c.reason) << command[0];
    }
  }
  EXPECT_EQ(Names(folder), std::vector<std::string>{"class.csv"});
}

}  // namespace
}  // namespace tesselin::cli
