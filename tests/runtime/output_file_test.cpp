#include "runtime/output_file.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tesselin {
namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    target_ = folder_ / "out.csv";
  }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Every entry of the folder but the target: temporary files left behind.
  std::size_t Leftovers() const {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      count += entry.path() != target_ ? 1 : 0;
    }
    return count;
  }

  const ::tesselin::testing::ScratchFolder scratch_{"tesselin-output-file"};
  const std::filesystem::path folder_ = scratch_.Path();
  std::filesystem::path target_;
};

TEST_F(OutputFileTest, CommitReplacesTheTargetWhole) {
  Put(target_, "old contents\n");
  OutputFile out;
  ASSERT_TRUE(out.Open(target_));
  ASSERT_TRUE(out.Write("new "));
  EXPECT_EQ(Read(target_), "old contents\n");  // untouched until the commit
  ASSERT_TRUE(out.Write("contents"));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(Read(target_), "new contents");
  EXPECT_EQ(Leftovers(), 0u);
}

TEST_F(OutputFileTest, ATargetThatDidNotExistAppearsOnlyOnCommit) {
  OutputFile out;
  ASSERT_TRUE(out.Open(target_));
  ASSERT_TRUE(out.Write("x"));
  EXPECT_FALSE(std::filesystem::exists(target_));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(Read(target_), "x");
}

TEST_F(OutputFileTest, DiscardAndDestructionKeepTheOldTargetAndLeaveNothing) {
  Put(target_, "kept");
  {
    OutputFile out;
    ASSERT_TRUE(out.Open(target_));
    ASSERT_TRUE(out.Write("half a row,"));
    EXPECT_TRUE(std::filesystem::exists(out.TemporaryPath()));
    EXPECT_EQ(out.TemporaryPath().parent_path(), std::filesystem::absolute(folder_));
  }
  EXPECT_EQ(Read(target_), "kept");
  EXPECT_EQ(Leftovers(), 0u);
  OutputFile out;
  ASSERT_TRUE(out.Open(target_));
  out.Discard();
  out.Discard();
  EXPECT_FALSE(out.Commit());
  EXPECT_EQ(Read(target_), "kept");
  EXPECT_EQ(Leftovers(), 0u);
}

TEST_F(OutputFileTest, AMissingFolderFailsToOpen) {
  OutputFile out;
  EXPECT_FALSE(out.Open(folder_ / "no such folder" / "out.csv"));
  EXPECT_FALSE(out.Error().empty());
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
  ASSERT_TRUE(second.CommitWithoutReplacing());
  EXPECT_FALSE(second.TargetExists());
  EXPECT_FALSE(first.CommitWithoutReplacing());
  EXPECT_TRUE(first.TargetExists());
  EXPECT_FALSE(first.Error().empty());
  EXPECT_EQ(Read(target_), "second");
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
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
  ASSERT_TRUE(first.Write(std::string(10000, 'a')));
  ASSERT_TRUE(second.Write("b"));
  ASSERT_TRUE(second.Commit());
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(Read(target_), std::string(10000, 'a'));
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
  const Case cases[] = {{perms::owner_read | perms::owner_write, false},
                        {perms::owner_read | perms::owner_write | perms::group_read, true},
                        {perms::owner_all | perms::group_read | perms::others_read, false}};
  for (const Case& c : cases) {
    Put(target_, "old");
    std::filesystem::permissions(target_, c.perms);
    const std::filesystem::path link = folder_ / "link.csv";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target_.filename(), link);
    OutputFile file;
    ASSERT_TRUE(file.Open(c.through_link ? link : target_));
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(Read(target_), "new");
    EXPECT_EQ(std::filesystem::status(target_).permissions(), c.perms);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::filesystem::remove(link);
  }
}
#endif

TEST(OutputFileFolder, AFolderThatTakesNoNewFileFailsToOpen) {
  OutputFile out;
  EXPECT_FALSE(out.Open("/proc/tesselin-cannot-write-here"));
  EXPECT_FALSE(out.Error().empty());
}
#endif

}  // namespace
}  // namespace tesselin
