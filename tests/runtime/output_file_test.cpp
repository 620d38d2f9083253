/*
 * Tests output that must reach its target whole or not at all. OutputFile gathers what Write is
 * given in a temporary file beside the target; a commit moves that into place, while Discard or
 * destruction drops it. The tests judge this from outside, by reading the target back and counting
 * what else is in the folder. Outside Windows they also cover permissions, links, FIFOs and open
 * descriptors, where PlanOutput decides between replacing the target and writing it in place. The
 * order is Open, then Write as often as needed, then one commit, which fails after a Discard.
 */
#include "runtime/output_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

namespace tesselin {
namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops before the test body when there is no folder, as target_ would then be a bare out.csv
    // in the current one.
    ASSERT_FALSE(folder_.empty());
    target_ = folder_ / "out.csv";
  }

  // Every entry of the folder but the target: temporary files left behind.
  std::size_t Leftovers() const {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      // The iterator joins each name to folder_, just as target_ was made, so the two paths
      // compare equal as spelled.
      count += entry.path() != target_ ? 1 : 0;
    }
    return count;
  }

  const ::tesselin::testing::ScratchFolder scratch_{"tesselin-output-file"};
  // Initialised from scratch_, so it has to be declared after it.
  const std::filesystem::path folder_ = scratch_.Path();
  std::filesystem::path target_;
};

TEST_F(OutputFileTest, CommitReplacesTheTargetWhole) {
  ASSERT_FALSE(testing::WriteBytes(target_, "old contents\n").empty());
  OutputFile out;
  ASSERT_TRUE(out.Open(target_));
  ASSERT_TRUE(out.Write("new "));
  EXPECT_EQ(testing::ReadBytes(target_), "old contents\n");  // untouched until the commit
  ASSERT_TRUE(out.Write("contents"));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(testing::ReadBytes(target_), "new contents");
  EXPECT_EQ(Leftovers(), 0u);
}

TEST_F(OutputFileTest, ATargetThatDidNotExistAppearsOnlyOnCommit) {
  OutputFile out;
  ASSERT_TRUE(out.Open(target_));
  ASSERT_TRUE(out.Write("x"));
  EXPECT_FALSE(std::filesystem::exists(target_));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(testing::ReadBytes(target_), "x");
}

TEST_F(OutputFileTest, DiscardAndDestructionKeepTheOldTargetAndLeaveNothing) {
  ASSERT_FALSE(testing::WriteBytes(target_, "kept").empty());
  {
    // Leaves the scope with neither Commit nor Discard, so that the destructor has to clean up.
    OutputFile out;
    ASSERT_TRUE(out.Open(target_));
    ASSERT_TRUE(out.Write("half a row,"));
    EXPECT_TRUE(std::filesystem::exists(out.TemporaryPath()));
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    EXPECT_EQ(out.TemporaryPath().parent_path(), std::filesystem::absolute(folder_));
  }
  EXPECT_EQ(testing::ReadBytes(target_), "kept");
  EXPECT_EQ(Leftovers(), 0u);
  OutputFile out;
  ASSERT_TRUE(out.Open(target_));
  out.Discard();
  // Discarding twice is allowed and changes nothing.
  out.Discard();
  EXPECT_FALSE(out.Commit());
  EXPECT_EQ(testing::ReadBytes(target_), "kept");
  EXPECT_EQ(Leftovers(), 0u);
}

TEST_F(OutputFileTest, AMissingFolderFailsToOpen) {
  OutputFile out;
  EXPECT_FALSE(out.Open(folder_ / "no such folder" / "out.csv"));
  EXPECT_FALSE(out.Error().empty());
  // A failed Open leaves an object that refuses further calls, so these return false and need no
  // file behind them.
  EXPECT_FALSE(out.Write("x"));
  EXPECT_FALSE(out.Commit());
}

// Two writers of one new target without replacing: the first to commit
// writes it, the second finds it there and leaves it as it is, and nothing
// else is left in the folder.
TEST_F(OutputFileTest, CommitWithoutReplacingNeverReplacesWhatAppeared) {
  OutputFile first;
  OutputFile second;
  ASSERT_TRUE(first.Open(target_));
  ASSERT_TRUE(second.Open(target_));
  ASSERT_TRUE(first.Write("first"));
  ASSERT_TRUE(second.Write("second"));
  // The object named second commits first and so wins, although first was opened earlier.
  ASSERT_TRUE(second.CommitWithoutReplacing());
  EXPECT_FALSE(second.TargetExists());
  EXPECT_FALSE(first.CommitWithoutReplacing());
  // Sets this failure apart from the others, so a caller can tell a target that is already there
  // from an output that could not be written.
  EXPECT_TRUE(first.TargetExists());
  EXPECT_FALSE(first.Error().empty());
  EXPECT_EQ(testing::ReadBytes(target_), "second");
  // Both objects are still alive here, so the refused commit itself must have removed its
  // temporary file.
  EXPECT_EQ(Leftovers(), 0u);
  // A failure of another kind is no target that exists.
  OutputFile failed;
  ASSERT_TRUE(failed.Open(folder_ / "new.csv"));
  failed.Discard();
  EXPECT_FALSE(failed.CommitWithoutReplacing());
  EXPECT_FALSE(failed.TargetExists());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "new.csv"));
}

TEST_F(OutputFileTest, TwoWritersOfOneTargetLeaveOneWholeFile) {
  OutputFile first;
  OutputFile second;
  ASSERT_TRUE(first.Open(target_));
  ASSERT_TRUE(second.Open(target_));
  // With one shared name, each writer would write into the other's file.
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
  ASSERT_TRUE(first.Write(std::string(10000, 'a')));
  ASSERT_TRUE(second.Write("b"));
  ASSERT_TRUE(second.Commit());
  // The later commit wins whole: 10000 bytes against one makes any mixture of the two contents
  // plain to see.
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(testing::ReadBytes(target_), std::string(10000, 'a'));
  EXPECT_EQ(Leftovers(), 0u);
}

#ifndef _WIN32
#ifndef _WIN32
// The file replaced decides the permissions of its successor, and a link
// stays a link to the file that is rewritten.
TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionsAndItsLinks) {
  struct Case {
    std::filesystem::perms perms;
    bool through_link;
  };
  using std::filesystem::perms;
  // The modes are 0600, 0640 and 0744. Under the common umask of 022 a new file would get 0644,
  // which is none of them, so a lost mode shows.
  const Case cases[] = {{perms::owner_read | perms::owner_write, false},
                        {perms::owner_read | perms::owner_write | perms::group_read, true},
                        {perms::owner_all | perms::group_read | perms::others_read, false}};
  for (const Case& c : cases) {
    ASSERT_FALSE(testing::WriteBytes(target_, "old").empty());
    std::filesystem::permissions(target_, c.perms);
    const std::filesystem::path link = folder_ / "link.csv";
    std::filesystem::remove(link);
    // The link holds just the file name, which is resolved from the link's own folder.
    std::filesystem::create_symlink(target_.filename(), link);
    OutputFile file;
    ASSERT_TRUE(file.Open(c.through_link ? link : target_));
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(testing::ReadBytes(target_), "new");
    EXPECT_EQ(std::filesystem::status(target_).permissions(), c.perms);
    // Renaming over the link itself would leave a regular file here and the old contents in the
    // target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove(link);
  }
}
#endif

// Which targets are replaced and which are written straight, and which are
// refused, all made in a scratch folder.
TEST_F(OutputFileTest, PlanFollowsLinksAndWritesOnlyRegularFilesThroughARename) {
  namespace fs = std::filesystem;
  // The scratch folder may itself be reached through a link. Plans give resolved paths, so the
  // expected ones must start from the resolved folder.
  const fs::path real = fs::canonical(folder_);
  ASSERT_FALSE(testing::WriteBytes(real / "file.csv", "x").empty());
  // Nobody reads this FIFO, and a plain open for writing would wait for a reader, so the plan has
  // to be made without one.
  ASSERT_EQ(mkfifo((real / "pipe").c_str(), 0600), 0);
  fs::create_directories(real / "sub");
  fs::create_symlink("file.csv", real / "to-file");
  // Points through a folder to a name that does not exist yet. The plan must still resolve it to
  // new.csv in the outer folder, where the file is to appear.
  fs::create_symlink("sub/../new.csv", real / "to-new");
  fs::create_symlink(real / "pipe", real / "to-pipe");
  fs::create_symlink("to-pipe", real / "to-link");
  fs::create_symlink("loop-b", real / "loop-a");
  fs::create_symlink("loop-a", real / "loop-b");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // On Linux these names stand for the open descriptors of the process itself. A pipe has no path
  // in the file system, so the plan can only answer with the descriptor's number.
  const std::string write_end = "/proc/self/fd/" + std::to_string(fds[1]);
  const std::string read_end = "/proc/self/fd/" + std::to_string(fds[0]);
  fs::create_symlink(write_end, real / "to-descriptor");
  fs::create_symlink(read_end, real / "to-read-end");
  // Counts on descriptor 987 not being open in the test process.
  fs::create_symlink("/proc/self/fd/987", real / "to-closed");
  struct Case {
    std::string name;
    fs::path target;
    OutputWay way;
    fs::path file;   // expected, for kReplace and a named kInPlace
    int descriptor;  // expected
    bool refused;
  };
  // A descriptor of -1 means that none is expected. A slash at the end claims a folder, so such
  // names are refused even where a regular file of that name exists; += appends the slash as a
  // bare character to build them. Following links has to end for loop-a and loop-b, which point at
  // each other.
  const std::vector<Case> cases = {
      {"a regular file", real / "file.csv", OutputWay::kReplace, real / "file.csv", -1, false},
      {"a new name", real / "new.csv", OutputWay::kReplace, real / "new.csv", -1, false},
      {"a link to a file", real / "to-file", OutputWay::kReplace, real / "file.csv", -1, false},
      {"a link to a new name", real / "to-new", OutputWay::kReplace, real / "new.csv", -1, false},
      {"a relative path with ..", real / "sub" / ".." / "file.csv", OutputWay::kReplace,
       real / "file.csv", -1, false},
      {"a FIFO", real / "pipe", OutputWay::kInPlace, real / "pipe", -1, false},
      {"a link to a FIFO", real / "to-pipe", OutputWay::kInPlace, real / "pipe", -1, false},
      {"a link to a link to a FIFO", real / "to-link", OutputWay::kInPlace, real / "pipe", -1,
       false},
      {"a link to a descriptor", real / "to-descriptor", OutputWay::kInPlace, "", fds[1], false},
      {"a descriptor by its own name", write_end, OutputWay::kInPlace, "", fds[1], false},
      {"a descriptor open for reading only", real / "to-read-end", OutputWay::kInPlace, "", -1,
       true},
      {"a descriptor that is not open", real / "to-closed", OutputWay::kInPlace, "", -1, true},
      {"a folder", real / "sub", OutputWay::kReplace, "", -1, true},
      {"a missing folder on the way", real / "none" / "x.csv", OutputWay::kReplace, "", -1, true},
      {"a file on the way", real / "file.csv" / "x.csv", OutputWay::kReplace, "", -1, true},
      {"a loop of links", real / "loop-a", OutputWay::kReplace, "", -1, true},
      {"a file named with a slash", fs::path(real / "file.csv") += "/", OutputWay::kReplace, "", -1,
       true},
      {"a new name with a slash", fs::path(real / "new.csv") += "/", OutputWay::kReplace, "", -1,
       true},
      {"a link to a file named with a slash", fs::path(real / "to-file") += "/",
       OutputWay::kReplace, "", -1, true},
  };
  for (const Case& c : cases) {
    const OutputPlan plan = PlanOutput(c.target);
    EXPECT_EQ(!plan.error.empty(), c.refused) << c.name << ": " << plan.error;
    // A refused plan is judged by its error alone; its other members are not compared.
    if (c.refused) {
      continue;
    }
    EXPECT_EQ(plan.way, c.way) << c.name;
    EXPECT_EQ(plan.file, c.file) << c.name;
    EXPECT_EQ(plan.descriptor, c.descriptor) << c.name;
  }
  // The pipe stays open until here because the plans look at its descriptors.
  close(fds[0]);
  close(fds[1]);
}

// A descriptor is written through itself: what it appends, this appends;
// nothing is truncated or replaced.
TEST_F(OutputFileTest, ADescriptorIsWrittenThroughItself) {
  ASSERT_FALSE(testing::WriteBytes(target_, "old\n").empty());
  const int fd = open(target_.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::filesystem::path link = folder_ / "descriptor";
  std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(fd), link);
  // Without hold there is no temporary file; with it there is one, though the output still counts
  // as written in place. Both passes go through the same descriptor, so the first OutputFile must
  // leave it open for the second, and the file grows from "old" to "old", "new", "held".
  for (const bool hold : {false, true}) {
    OutputFile out;
    ASSERT_TRUE(out.Open(link, hold)) << out.Error();
    EXPECT_TRUE(out.WritesInPlace());
    EXPECT_EQ(out.TemporaryPath().empty(), !hold);
    ASSERT_TRUE(out.Write(hold ? "held\n" : "new\n"));
    ASSERT_TRUE(out.Commit()) << out.Error();
  }
  close(fd);
  EXPECT_EQ(testing::ReadBytes(target_), "old\nnew\nheld\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// Temporary files are private whatever the umask; a new file gets 0666
// less the umask only when it is renamed into place.
TEST_F(OutputFileTest, TemporaryFilesArePrivateANewFileGetsTheUsualMode) {
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    const mode_t old_mask = umask(mask);
    // Each pass needs a target that is new, since a replaced file would hand on its own mode.
    std::filesystem::remove(target_);
    OutputFile out;
    ASSERT_TRUE(out.Open(target_));
    TemporaryFile scratch;
    ASSERT_TRUE(scratch.Create(folder_, "scratch"));
    struct stat info {};
    ASSERT_EQ(stat(out.TemporaryPath().c_str(), &info), 0);
    // Holds under a mask of 0 too, where a file created with the usual 0666 would be open to
    // everyone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << mask;
    ASSERT_EQ(stat(scratch.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << mask;
    ASSERT_TRUE(out.Write("x"));
    ASSERT_TRUE(out.Commit());
    ASSERT_EQ(stat(target_.c_str(), &info), 0);
    // The masks 0, 022 and 077 give 0666, 0644 and 0600.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << mask;
    // The umask belongs to the whole process, so it is put back before the next pass and for later
    // tests.
    umask(old_mask);
    // Taken before Discard, so that the check does not depend on what Path() gives afterwards.
    const std::filesystem::path scratch_path = scratch.Path();
    scratch.Discard();
    EXPECT_FALSE(std::filesystem::exists(scratch_path));
  }
}

TEST(OutputFileFolder, AFolderThatTakesNoNewFileFailsToOpen) {
  OutputFile out;
  // /proc takes no new files even from root, whom a folder without write permission would not
  // stop.
  EXPECT_FALSE(out.Open("/proc/tesselin-cannot-write-here"));
  EXPECT_FALSE(out.Error().empty());
}
#endif

// A name that ends in a separator, "." or ".." names a folder, whatever is
// there; the empty name names nothing.
TEST(OutputNames, AFolderIsNamedByHowTheNameEnds) {
  struct Case {
    std::string name;
    std::filesystem::path path;
    OutputNameKind kind;
  };
  // The spelling alone decides, so "keep" need not exist. A leading dot as in ".out" does not make
  // a folder, and "-" counts as a file name like any other.
  std::vector<Case> cases = {
      {"a file", "out.csv", OutputNameKind::kFile},
      {"a file in a folder", "class/out.csv", OutputNameKind::kFile},
      {"standard output's name", "-", OutputNameKind::kFile},
      {"a hidden file", ".out", OutputNameKind::kFile},
      {"a trailing slash", "keep/", OutputNameKind::kFolder},
      {"a trailing dot", "keep/.", OutputNameKind::kFolder},
      {"trailing dots", "keep/..", OutputNameKind::kFolder},
      {"the root", "/", OutputNameKind::kFolder},
      {"the empty name", "", OutputNameKind::kEmpty},
  };
#ifdef _WIN32
  // Only Windows takes a backslash as a separator; elsewhere it is an ordinary character in a file
  // name.
  cases.push_back({"a trailing backslash", "keep\\", OutputNameKind::kFolder});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfOutputName(c.path), c.kind) << c.name;
  }
}

}  // namespace
}  // namespace tesselin
