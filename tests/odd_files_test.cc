// Files that are not regular files as the WAD (FIFOs, devices) each end the
// run at once with a documented outcome, never a wait; and a read of the
// typed name that the system refuses is reported, not taken for an empty name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tools/wad_builder.h"

namespace {

// A hang fails the run (and the test) at this deadline.
constexpr int kDeadlineSeconds = 10;

ProcessResult RunKx2w(const std::vector<std::string>& command) {
  ProcessOptions options;
  options.timeoutSeconds = kDeadlineSeconds;
  return RunProcess(command, options);
}

TEST(OddFilesTest, FilesThatAreNotRegularEndTheRunAtOnce) {
  TempDir dir;
  const std::string lonely = dir.Path("lonely.fifo");
  const std::string fed = dir.Path("fed.fifo");
  ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(fed.c_str(), 0600), 0);
  // A writer that has written a whole WAD and stays: the header comes, the
  // rest of the read-ahead never would.
  int reader = open(fed.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int writer = open(fed.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(writer, 0);
  const std::string wad = WadBytes("IWAD", {"MAP01", "MAP02"});
  ASSERT_EQ(write(writer, wad.data(), wad.size()), static_cast<ssize_t>(wad.size()));
  close(reader);
  struct {
    const char* what;
    std::string wad;
    std::string output;
    std::string error;
    int exitCode;
  } cases[] = {
      {"a FIFO with no writer", lonely, "", RunTimeErrorReport(100, places::kReadHeader), 100},
      {"a FIFO whose writer stays", fed, "", RunTimeErrorReport(29, places::kSeekDirectory), 29},
      {"/dev/null", "/dev/null", "", RunTimeErrorReport(100, places::kReadHeader), 100},
      {"/dev/zero", "/dev/zero", NotInWadFormat("/dev/zero"), "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult result = RunKx2w(ProgramCommand({KX2W_PATH, c.wad}));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
  close(writer);
}

TEST(OddFilesTest, RefusedReadOfTheTypedNameIsReported) {
  struct {
    const char* what;
    std::string command;
    std::string error;
    int exitCode;
  } cases[] = {
      {"standard input closed", "exec \"$@\" <&-", RunTimeErrorReport(9, places::kConsoleRead), 9},
      {"standard input a directory", "exec \"$@\" </", RunTimeErrorReport(21, places::kConsoleRead),
       21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult result = RunKx2w(InShell(c.command, ProgramCommand({KX2W_PATH})));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.output, kKx2wPrompt);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

}  // namespace
