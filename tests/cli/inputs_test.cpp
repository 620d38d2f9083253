// The inputs of make and check and the data folders, through the binary and
// POSIX shells: pipes and FIFOs are read once, make never replaces a file
// without --force (not even when runs race) nor writes over one of its
// tables, every failure names its real cause, a data folder that cannot be
// searched is never passed over for the samples, and make's memory follows
// what a table holds.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/paths.h"
#include "tests/cli/cli_test_support.h"

namespace tesselin::cli {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::RunProcess;

const std::string kGroup = "成績表群";
const std::string kBuiltName = "1學年度原始成績(成績表群).txt";

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// A shell command line: the CLI's path, then each argument quoted.
std::string ShellLine(const std::vector<std::string>& args) {
  std::string line = Quoted(TESSELIN_CLI_BINARY);
  for (const std::string& arg : args) {
    line += " " + Quoted(arg);
  }
  return line;
}

ProcessResult Shell(const std::string& script) {
  return RunProcess("/bin/bash", {"-c", script});
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(PathToUtf8(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Table(const std::string& name) {
  return FixtureFile("tables/" + name);
}

std::vector<std::string> Make(const fs::path& folder, const std::vector<std::string>& rest) {
  std::vector<std::string> args = {"make",       "--group",         kGroup, "--year", "1",
                                   "--data-dir", PathToUtf8(folder)};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

const std::string kSample = std::string(TESSELIN_SAMPLES) + "/114學年度原始成績(範例群).txt";

// make and check read a pipe, /dev/stdin, <(…) and a FIFO as they read a
// file: once, and to the same result.
TEST(InputsReadOnce, MakeAndCheckTakeEveryKindOfInput) {
  const fs::path folder = TestFolder("read_once");
  const std::string table = Table("five_subjects.csv");
  const std::string fifo = PathToUtf8(folder / "fifo");
  const std::string writer_err = PathToUtf8(folder / "writer.err");
  struct Case {
    std::string name;
    std::string script;  // {CLI} stands for the command line without the input
    std::string input;   // the input as the command names it
  };
  const std::vector<Case> cases = {
      {"a file", "{CLI} " + Quoted(table), table},
      {"- from a file", "{CLI} - < " + Quoted(table), "-"},
      {"- from a pipe", "cat " + Quoted(table) + " | {CLI} -", "-"},
      {"/dev/stdin from a pipe", "cat " + Quoted(table) + " | {CLI} /dev/stdin", "/dev/stdin"},
      {"process substitution", "{CLI} <(cat " + Quoted(table) + ")", ""},
      // The writer is ended, should the command never open the FIFO.
      {"a FIFO",
       "rm -f " + Quoted(fifo) + "; mkfifo " + Quoted(fifo) + " || exit 9; (cat " + Quoted(table) +
           " > " + Quoted(fifo) + ") 2> " + Quoted(writer_err) + " & writer=$!; {CLI} " +
           Quoted(fifo) + "; status=$?; kill $writer 2> " + Quoted(writer_err) +
           "; wait; exit $status",
       fifo},
  };
  const auto run = [](std::string script, const std::string& command) {
    script.replace(script.find("{CLI}"), 5, command);
    return Shell(script);
  };
  const std::string sample_report = RunCli({"check", kSample}).out;
  const std::string sample_body = sample_report.substr(sample_report.find('\n'));
  for (const Case& c : cases) {
    const fs::path data = folder / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    const ProcessResult made = run(c.script, ShellLine(Make(data, {})));
    EXPECT_EQ(made.exit_code, 0) << c.name << ": " << made.err;
    EXPECT_TRUE(made.out.starts_with(PathToUtf8(data / PathFromUtf8(kBuiltName)) + "：已寫入\n"))
        << c.name << ": " << made.out;
    EXPECT_EQ(ReadBytes(data / PathFromUtf8(kBuiltName)),
              ReadBytes(PathFromUtf8(FixtureFile(kBuiltName))))
        << c.name;
    EXPECT_EQ(Names(data), std::vector<std::string>{kBuiltName}) << c.name;

    std::string check_script = c.script;
    for (std::size_t at; (at = check_script.find(table)) != std::string::npos;) {
      check_script.replace(at, table.size(), kSample);
    }
    const ProcessResult checked = run(check_script, ShellLine({"check"}));
    EXPECT_EQ(checked.exit_code, 0) << c.name << ": " << checked.out;
    EXPECT_TRUE(checked.out.ends_with("：可以匯入" + sample_body)) << c.name << ": " << checked.out;
  }
}

// An input that is read once is bounded as standard input is: make takes at
// most 16 MiB, check 64 MiB.
TEST(InputsReadOnce, AnEndlessPipeIsRefusedAtItsLimit) {
  const ProcessResult made = Shell("yes 0, | head -c 20000000 | " +
                                   ShellLine(Make(TestFolder("endless"), {"/dev/stdin"})));
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_EQ(made.err, "/dev/stdin：表格超過 16 MiB，不像是成績人數表\n");
  const ProcessResult checked =
      Shell("yes 0, | head -c 70000000 | " + ShellLine({"check", "/dev/stdin"}));
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.out, "/dev/stdin：無法匯入，超過 64 MiB，不是資料檔\n");
}

// Runs of make that race for one new file: each finds no file when it looks,
// then reads its table, which arrives only after all have looked. One writes
// the file; every other says it is there, and none replaces it.
TEST(MakeOutput, WithoutForceNeverReplacesAFileEvenWhenRunsRace) {
  const fs::path folder = TestFolder("race");
  const fs::path data = folder / "data";
  fs::create_directories(data);
  constexpr int kRuns = 8;
  std::string script;
  for (int i = 0; i < kRuns; ++i) {
    const std::string out = PathToUtf8(folder / ("out" + std::to_string(i)));
    script += "{ sleep 1; cat " + Quoted(Table("five_subjects.csv")) + "; } | " +
              ShellLine(Make(data, {"-"})) + " > " + Quoted(out) + " 2> " + Quoted(out + ".err") +
              " &\n";
  }
  script += "wait\n";
  ASSERT_EQ(Shell(script).exit_code, 0);
  const std::string target = PathToUtf8(data / PathFromUtf8(kBuiltName));
  int written = 0;
  int refused = 0;
  for (int i = 0; i < kRuns; ++i) {
    const std::string out = ReadBytes(folder / ("out" + std::to_string(i)));
    const std::string err = ReadBytes(folder / ("out" + std::to_string(i) + ".err"));
    written += out.starts_with(target + "：已寫入\n") ? 1 : 0;
    refused += err == target + " 已經存在，沒有改動它；要換掉它請加上 --force\n" ? 1 : 0;
  }
  EXPECT_EQ(written, 1);
  EXPECT_EQ(refused, kRuns - 1);
  EXPECT_EQ(Names(data), std::vector<std::string>{kBuiltName});
  EXPECT_EQ(ReadBytes(data / PathFromUtf8(kBuiltName)),
            ReadBytes(PathFromUtf8(FixtureFile(kBuiltName))));
}

// With --force, make still never writes over one of its own tables, by any
// path or link: it refuses as every other command refuses such an output.
TEST(MakeOutput, NeverWritesOverOneOfItsTables) {
  const fs::path folder = TestFolder("own_input");
  const fs::path target = folder / PathFromUtf8(kBuiltName);
  const std::string target_text = PathToUtf8(target);
  const std::string table = ReadBytes(PathFromUtf8(Table("five_subjects.csv")));
  struct Case {
    std::string name;
    std::string input;   // the table as the command names it
    std::string script;  // {CLI} stands for the command line
  };
  const std::vector<Case> cases = {
      {"the file itself", target_text, "{CLI}"},
      {"a symbolic link to it", PathToUtf8(folder / "link.csv"),
       "ln -sf " + Quoted(target_text) + " " + Quoted(PathToUtf8(folder / "link.csv")) +
           " && {CLI}"},
      {"a hard link to it", PathToUtf8(folder / "hard.csv"),
       "rm -f " + Quoted(PathToUtf8(folder / "hard.csv")) + " && ln " + Quoted(target_text) + " " +
           Quoted(PathToUtf8(folder / "hard.csv")) + " && {CLI}"},
      {"standard input from it", "-", "{CLI} < " + Quoted(target_text)},
  };
  for (const Case& c : cases) {
    WriteBytes(target, table);
    std::string script = c.script;
    script.replace(script.find("{CLI}"), 5, ShellLine(Make(folder, {"--force", c.input})));
    const ProcessResult result = Shell(script);
    EXPECT_EQ(result.exit_code, 2) << c.name << ": " << result.err;
    EXPECT_EQ(result.err, "輸出檔不可與輸入檔相同：" + target_text + " 與 " +
                              (c.input == "-" ? std::string("標準輸入") : c.input) +
                              " 是同一個檔案\n")
        << c.name;
    EXPECT_EQ(ReadBytes(target), table) << c.name;
  }
}

// A shell line that runs `line` without the rights of root: as nobody when
// the tests run as root (root may search any folder), as it is otherwise.
std::string WithoutRoot(const std::string& line) {
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " + line : line;
}

// A folder that whoever runs WithoutRoot may not search, and the folders
// above it that they may.
fs::path Unsearchable(const fs::path& folder) {
  fs::create_directories(folder);
  for (fs::path up = folder.parent_path(); up != up.root_path() && up.has_filename();
       up = up.parent_path()) {
    if (up == fs::temp_directory_path()) {
      break;
    }
    fs::permissions(up, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  }
  fs::permissions(folder, fs::perms::none);
  return folder;
}

bool HasSetpriv() {
  return geteuid() != 0 || Shell("command -v setpriv").exit_code == 0;
}

// The failures that used to say something else: a name too long and a
// folder that cannot be searched for make (which said the file was already
// there), a folder where a file is wanted (which said there was no such
// file, or that the input could not be read).
TEST(FailureCauses, EveryFailureNamesItsRealCause) {
  if (!HasSetpriv()) {
    GTEST_SKIP() << "setpriv is needed to run without root's rights";
  }
  const fs::path folder = TestFolder("causes");
  const std::string dir = PathToUtf8(folder);
  const fs::path locked = Unsearchable(folder / "locked");
  const std::string locked_target = PathToUtf8(locked / PathFromUtf8(kBuiltName));
  const std::string table = Table("five_subjects.csv");
  const std::string sample_dir = TESSELIN_SAMPLES;
  struct Case {
    std::string name;
    std::string line;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"make, a group name too long for a file name",
       ShellLine(
           {"make", "--group", std::string(250, 'g'), "--year", "1", "--data-dir", dir, table}),
       1,
       "無法寫入 " + dir + "/1學年度原始成績(" + std::string(250, 'g') +
           ").txt：File name too long\n"},
      {"make --force, a group name too long for a file name",
       ShellLine({"make", "--group", std::string(250, 'g'), "--year", "1", "--data-dir", dir,
                  "--force", table}),
       1,
       "無法寫入 " + dir + "/1學年度原始成績(" + std::string(250, 'g') +
           ").txt：File name too long\n"},
      {"make, a data folder that cannot be searched", WithoutRoot(ShellLine(Make(locked, {table}))),
       1, "無法寫入 " + locked_target + "：Permission denied\n"},
      {"make --force, a data folder that cannot be searched",
       WithoutRoot(ShellLine(Make(locked, {"--force", table}))), 1,
       "無法寫入 " + locked_target + "：Permission denied\n"},
      {"make, a folder as its table", ShellLine(Make(folder / "data", {dir})), 1,
       dir + "：無法開啟表格（Is a directory）\n"},
      {"batch, a folder as the class list",
       ShellLine({"batch", "--group", "範例群", "--last", "114", "--this", "115", "--data-dir",
                  sample_dir, dir}),
       1, "無法開啟輸入檔：" + dir + "（Is a directory）\n"},
      {"check, a folder as the data file", ShellLine({"check", dir}) + " 1>&2", 1,
       dir + "：無法匯入，無法開啟檔案（Is a directory）\n"},
      {"convert, a folder as a data file",
       ShellLine({"convert", "--group", "夾群", "--last", "1", "--this", "2", "--scores",
                  "1,2,3,4,5", "--data-dir", dir}),
       1,
       "請輸入正確學群及年度：無法開啟 1學年度原始成績(夾群).txt（資料夾 " + dir +
           "）：Is a directory\n"},
      {"convert, a FIFO as a data file",
       ShellLine({"convert", "--group", "管群", "--last", "1", "--this", "2", "--scores",
                  "1,2,3,4,5", "--data-dir", dir}),
       1,
       "請輸入正確學群及年度：無法開啟 1學年度原始成績(管群).txt（資料夾 " + dir +
           "）：不是一般檔案\n"},
  };
  fs::create_directories(folder / PathFromUtf8("1學年度原始成績(夾群).txt"));
  ASSERT_EQ(
      Shell("mkfifo " + Quoted(PathToUtf8(folder / PathFromUtf8("1學年度原始成績(管群).txt"))))
          .exit_code,
      0);
  fs::create_directories(folder / "data");
  for (const Case& c : cases) {
    const ProcessResult result = Shell(c.line);
    EXPECT_EQ(result.exit_code, c.status) << c.name << ": " << result.err;
    // The first line says the cause (an import adds a hint after it).
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.err) << c.name;
  }
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(locked));
  EXPECT_TRUE(fs::is_empty(folder / "data"));
}

// An installed program beside its shared samples, with the user's data
// folder `user` (XDG_DATA_HOME/tesselin): a copy of the binary in bin/, the
// samples in share/tesselin/samples/.
struct Installed {
  fs::path bin;
  fs::path xdg;
};

Installed Install(const fs::path& folder) {
  Installed installed{folder / "bin" / "tesselin-cli", folder / "xdg"};
  fs::create_directories(installed.bin.parent_path());
  fs::copy_file(TESSELIN_CLI_BINARY, installed.bin, fs::copy_options::overwrite_existing);
  const fs::path samples = folder / "share" / "tesselin" / "samples";
  fs::create_directories(samples);
  for (const std::string year : {"114", "115"}) {
    const fs::path name = PathFromUtf8(year + "學年度原始成績(範例群).txt");
    fs::copy_file(fs::path(TESSELIN_SAMPLES) / name, samples / name,
                  fs::copy_options::overwrite_existing);
  }
  // Whoever runs it may read it all.
  for (const fs::path& path :
       {folder, folder / "bin", folder / "share", folder / "share" / "tesselin", samples}) {
    fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  for (const auto& entry : fs::directory_iterator(samples)) {
    fs::permissions(entry.path(), fs::perms::others_read, fs::perm_options::add);
  }
  return installed;
}

// make's data folder that cannot be looked at is told with the system's
// reason, as list and convert tell it; nothing is written.
TEST(DataFolders, MakeSaysWhyItsDataFolderCannotBeLookedAt) {
  const fs::path folder = TestFolder("make_folder_reason");
  fs::create_directory_symlink(folder / "loop", folder / "loop");
  WriteBytes(folder / "plain", "not a folder");
  struct Case {
    std::string name;
    fs::path data_dir;
    bool without_root;
    std::string err;
  };
  std::vector<Case> cases = {
      {"a loop of links", folder / "loop", false,
       "無法讀取資料夾 " + PathToUtf8(folder / "loop") +
           "（Too many levels of symbolic links），沒有寫入資料檔\n"},
      {"a folder that is not there", folder / "none", false,
       "資料夾 " + PathToUtf8(folder / "none") + " 不存在或不是資料夾，沒有寫入資料檔\n"},
      {"a file", folder / "plain", false,
       "資料夾 " + PathToUtf8(folder / "plain") + " 不存在或不是資料夾，沒有寫入資料檔\n"},
  };
  if (HasSetpriv()) {
    const fs::path locked = Unsearchable(folder / "locked");
    cases.push_back({"below a folder that cannot be searched", locked / "data", true,
                     "無法讀取資料夾 " + PathToUtf8(locked / "data") +
                         "（Permission denied），沒有寫入資料檔\n"});
  }
  for (const Case& c : cases) {
    const std::string line = ShellLine(Make(c.data_dir, {Table("five_subjects.csv")}));
    const ProcessResult result = Shell(c.without_root ? WithoutRoot(line) : line);
    EXPECT_EQ(result.exit_code, 1) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
  }
  std::error_code ignored;  // there is none without setpriv
  fs::permissions(folder / "locked", fs::perms::owner_all, fs::perm_options::replace, ignored);
}

// A user data folder that cannot be searched ends the look-up with an error
// that says so: the samples of the same names are never read in its place.
TEST(DataFolders, AUserFolderThatCannotBeSearchedIsNeverPassedOver) {
  if (!HasSetpriv()) {
    GTEST_SKIP() << "setpriv is needed to run without root's rights";
  }
  const fs::path folder = TestFolder("user_folder");
  const Installed installed = Install(folder);
  // A data file beside the program, in the folder looked in first: list
  // shows it before the error.
  const fs::path own = installed.bin.parent_path() / PathFromUtf8("1學年度原始成績(例題群).txt");
  fs::copy_file(PathFromUtf8(FixtureFile("1學年度原始成績(例題群).txt")), own);
  fs::permissions(own, fs::perms::others_read, fs::perm_options::add);
  struct Case {
    std::string name;
    std::function<fs::path(const fs::path& xdg)> make;  // makes the user's folder
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"a folder of another owner (mode 000 here)",
       [](const fs::path& xdg) {
         const fs::path user = xdg / "tesselin";
         fs::create_directories(user);
         WriteBytes(user / PathFromUtf8("114學年度原始成績(範例群).txt"),
                    ReadBytes(PathFromUtf8(FixtureFile("1學年度原始成績(例題群).txt"))));
         return Unsearchable(user);
       },
       "Permission denied"},
      {"a loop of symbolic links",
       [](const fs::path& xdg) {
         const fs::path user = xdg / "tesselin";
         fs::create_directories(xdg);
         fs::create_directory_symlink(user, user);
         return user;
       },
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    fs::remove_all(installed.xdg);
    const fs::path user = c.make(installed.xdg);
    const std::string env = "env XDG_DATA_HOME=" + Quoted(PathToUtf8(installed.xdg)) + " ";
    const std::string cli = Quoted(PathToUtf8(installed.bin));
    const ProcessResult converted = Shell(WithoutRoot(
        env + cli + " convert --group 範例群 --last 114 --this 115 --scores 60,60,60,60,60"));
    EXPECT_EQ(converted.exit_code, 1) << c.name << ": " << converted.out;
    EXPECT_EQ(converted.out, "") << c.name;
    EXPECT_EQ(converted.err, "請輸入正確學群及年度：無法查看資料夾 " + PathToUtf8(user) +
                                 " 中有沒有 114學年度原始成績(範例群).txt（" + c.cause + "）\n")
        << c.name;
    const ProcessResult listed = Shell(WithoutRoot(env + cli + " list"));
    EXPECT_EQ(listed.exit_code, 1) << c.name;
    EXPECT_TRUE(listed.err.starts_with("無法讀取資料夾 " + PathToUtf8(user) + "（" + c.cause))
        << c.name << ": " << listed.err;
    EXPECT_NE(listed.out.find("例題群 1 學年度：可以匯入"), std::string::npos)
        << c.name << ": " << listed.out;
    // The samples lie after the folder the walk stops at, as the import does.
    EXPECT_EQ(listed.out.find("範例群"), std::string::npos) << c.name << ": " << listed.out;
    std::error_code ignored;  // a link loop has no permissions to give back
    fs::permissions(user, fs::perms::owner_all, ignored);
  }
  // A user folder that is not there holds nothing: the samples are read.
  fs::remove_all(installed.xdg);
  const ProcessResult converted =
      Shell("env XDG_DATA_HOME=" + Quoted(PathToUtf8(installed.xdg)) + " " +
            Quoted(PathToUtf8(installed.bin)) +
            " convert --group 範例群 --last 114 --this 115 --scores 60,60,60,60,60");
  EXPECT_EQ(converted.exit_code, 0) << converted.err;
}

// The peak resident memory of one run of the CLI with `args`, in KiB; its
// output goes to files in `folder`.
long PeakKib(const fs::path& folder, const std::vector<std::string>& args, int expected_status) {
  const std::string out = PathToUtf8(folder / "peak.out");
  const std::string err = PathToUtf8(folder / "peak.err");
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<std::string> own = args;
    std::vector<char*> argv;
    std::string program = TESSELIN_CLI_BINARY;
    argv.push_back(program.data());
    for (std::string& arg : own) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (freopen(out.c_str(), "w", stdout) == nullptr ||
        freopen(err.c_str(), "w", stderr) == nullptr) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected_status)
      << ::testing::PrintToString(args) << " ended with " << status;
  return usage.ru_maxrss;
}

// make keeps what a table holds, not its blank rows and empty cells: a table
// with ten times as many of them needs no more memory than a small part of
// what it adds, and no more than twice what check needs for a data file.
TEST(MakeMemory, FollowsWhatATableHoldsNotItsSize) {
  const fs::path folder = TestFolder("make_memory");
  std::ifstream in(PathFromUtf8(Table("five_subjects.csv")), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line + "\n");
  }
  struct Case {
    std::string name;
    std::string filler;  // repeated after the row of score 50
    std::size_t count;   // times, in the larger table
  };
  const std::vector<Case> cases = {
      {"blank rows", ",,,,,\n", 2'300'000},
      {"empty cells", ",", 16'000'000},
  };
  const long check_peak = PeakKib(folder, {"check", kSample}, 0);
  for (const Case& c : cases) {
    const auto write = [&](std::size_t count) {
      const fs::path path = folder / ("table-" + std::to_string(count) + ".csv");
      std::ofstream out(path, std::ios::binary);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        out << lines[i];
        if (i == 51) {
          for (std::size_t k = 0; k < count; ++k) {
            out << c.filler;
          }
          out << (c.filler == "," ? "\n" : "");
        }
      }
      return path;
    };
    const fs::path data = folder / "data";
    const auto make = [&](const fs::path& table) {
      fs::remove_all(data);
      fs::create_directories(data);
      return PeakKib(folder, Make(data, {PathToUtf8(table)}), 0);
    };
    const long small = make(write(c.count / 10));
    const fs::path big = write(c.count);
    const long big_peak = make(big);
    const auto big_kib = static_cast<long>(fs::file_size(big) / 1024);
    EXPECT_LT(big_peak, small + big_kib / 8) << c.name << ": " << big_peak << " KiB, " << small
                                             << " KiB for a tenth, input " << big_kib << " KiB";
    EXPECT_LT(big_peak, 2 * check_peak)
        << c.name << ": " << big_peak << " KiB, check " << check_peak << " KiB";
  }
}

}  // namespace
}  // namespace tesselin::cli
