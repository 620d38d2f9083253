// The table of bad files (tests/support/bad_inputs.h) through
// `tesselin-cli check`: exit status 1 for every file that would not import, 0
// for one that would, and never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/paths.h"
#include "tests/support/bad_inputs.h"
#include "tests/support/cli_runner.h"

namespace tesselin {
namespace {

namespace fs = std::filesystem;
using testing::FileCase;
using testing::FileCases;
using testing::ScratchFolder;

class BadFileCheck : public ::testing::TestWithParam<FileCase> {};

TEST_P(BadFileCheck, ExitsOneForABadFileAndNeverCrashes) {
  const FileCase& c = GetParam();
  if (c.needs_non_root && !testing::PermissionsBindThisProcess()) {
    GTEST_SKIP() << "file permissions do not bind this process (root, or Windows)";
  }
  ScratchFolder temp;
  const fs::path file = temp.Path() / PathFromUtf8("114學年度原始成績(壞 檔群).txt");
  ASSERT_TRUE(c.make(file));

  const testing::ProcessResult run = testing::RunCli({"check", PathToUtf8(file)});

  EXPECT_EQ(run.exit_code, c.failure ? 1 : 0) << run.out << run.err;
  EXPECT_FALSE(run.out.empty() && run.err.empty()) << "check says nothing";
  for (const std::string* text : {&run.out, &run.err}) {
    EXPECT_EQ(text->find("Sanitizer"), std::string::npos) << *text;
    EXPECT_EQ(text->find("runtime error"), std::string::npos) << *text;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileCheck, ::testing::ValuesIn(FileCases()),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
}  // namespace tesselin
