// Standard output that cannot take the listing (a full disk, a closed
// descriptor) ends the run through the run-time error report with the error
// number, never with exit code 0; a pipe whose reader has gone ends it by
// SIGPIPE, quietly, as any terminal program, and a reader that stops early
// does not leave the program hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/big_wad.h"
#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tools/wad_builder.h"

namespace {

const std::string kSmallWad = LevelsWad(5);
// A listing of 300 KB: the output buffer fills and is written during the walk.
const std::string kLargeWad = LevelsWad(50000);

struct OutputCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string error;
  int exitCode;
};

// Runs the program with standard output sent to /dev/full by the shell.
ProcessResult RunIntoFullDisk(const std::vector<std::string>& arguments, const TempDir& dir) {
  std::vector<std::string> command = ProgramCommand({KX2W_PATH});
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.workingDirectory = dir.path;
  return RunProcess(InShell("exec \"$@\" >/dev/full", command), options);
}

TEST(UnwritableOutputTest, FullDiskEndsWithErrorNumber28) {
  const OutputCase cases[] = {
      {"a short listing, written at the end",
       {"SMALL"},
       RunTimeErrorReport(28, places::kConsoleWrite),
       28},
      {"a long listing, written on the way",
       {"LARGE"},
       RunTimeErrorReport(28, places::kConsoleWrite),
       28},
      {"the cannot-be-opened message",
       {"MISSING"},
       RunTimeErrorReport(28, places::kConsoleWrite),
       28},
      {"the help screen", {"/?"}, RunTimeErrorReport(28, places::kConsoleWrite), 28},
      // An earlier failure keeps its own number; the lost output is not reported again.
      {"a listing cut short", {"CUT"}, RunTimeErrorReport(100, places::kReadEntry), 100},
  };
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("SMALL.WAD"), kSmallWad));
  ASSERT_TRUE(WriteFileBytes(dir.Path("LARGE.WAD"), kLargeWad));
  ASSERT_TRUE(WriteFileBytes(dir.Path("CUT.WAD"), kSmallWad.substr(0, kSmallWad.size() - 1)));
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessResult result = RunIntoFullDisk(c.arguments, dir);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

// Runs the program with standard output on a pipe whose read end is already
// closed, or on no descriptor at all, with SIGPIPE at its default or set
// aside; gives its standard error and how it ended.
ProcessResult RunWithoutReader(const std::string& wadPath, bool closedDescriptor,
                               bool pipeSignalSetAside = false) {
  TempDir dir;
  int out[2];
  if (pipe(out) != 0) return {};
  close(out[0]);
  const std::vector<std::string> command = ProgramCommand({KX2W_PATH, wadPath});
  pid_t child = fork();
  if (child == 0) {
    int error = open(dir.Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(error, STDERR_FILENO);
    if (closedDescriptor) {
      close(STDOUT_FILENO);
    } else {
      dup2(out[1], STDOUT_FILENO);
    }
    // Whatever a test runner may have done with SIGPIPE, the case decides.
    signal(SIGPIPE, pipeSignalSetAside ? SIG_IGN : SIG_DFL);
    ExecCommand(command);
  }
  close(out[1]);
  int status = 0;
  waitpid(child, &status, 0);
  ProcessResult result;
  result.error = ReadFileBytes(dir.Path("stderr"));
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

TEST(UnwritableOutputTest, PipeWithoutReaderEndsBySigpipeUnlessItIsSetAside) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("SMALL.WAD"), kSmallWad));
  ASSERT_TRUE(WriteFileBytes(dir.Path("LARGE.WAD"), kLargeWad));
  for (const char* name : {"SMALL.WAD", "LARGE.WAD"}) {
    SCOPED_TRACE(name);
    ProcessResult result = RunWithoutReader(dir.Path(name), false);
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.error, "");
    // Set aside when the program starts, SIGPIPE stays so: the refused write is reported.
    result = RunWithoutReader(dir.Path(name), false, true);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.error, RunTimeErrorReport(32, places::kConsoleWrite));
    EXPECT_EQ(result.exitCode, 32);
  }
}

TEST(UnwritableOutputTest, ClosedStandardOutputEndsWithErrorNumber9) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("SMALL.WAD"), kSmallWad));
  ProcessResult result = RunWithoutReader(dir.Path("SMALL.WAD"), true);
  EXPECT_EQ(result.error, RunTimeErrorReport(9, places::kConsoleWrite));
  EXPECT_EQ(result.exitCode, 9);
}

// A listing into a file that reaches the file-size limit (ulimit -f) ends by
// SIGXFSZ, as any program's write past it; with SIGXFSZ set aside, the
// refused write (EFBIG) is reported. What was written is the listing's start.
TEST(UnwritableOutputTest, FileSizeLimitEndsBySigxfszUnlessItIsSetAside) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("LARGE.WAD"), kLargeWad));
  const std::string listing = ModelListing("LARGE", kLargeWad, LevelPattern::MapNumber).output;
  struct {
    const char* what;
    std::string script;
    int signal;
    std::string error;
    int exitCode;
  } cases[] = {
      {"SIGXFSZ at its default", "ulimit -f 8; exec \"$@\" >out", SIGXFSZ, "", -1},
      {"SIGXFSZ set aside", "trap '' XFSZ; ulimit -f 8; exec \"$@\" >out", 0,
       RunTimeErrorReport(27, places::kConsoleWrite), 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessOptions options;
    options.workingDirectory = dir.path;
    ProcessResult result =
        RunProcess(InShell(c.script, ProgramCommand({KX2W_PATH, "LARGE"})), options);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitCode, c.exitCode);
    const std::string written = ReadFileBytes(dir.Path("out"));
    EXPECT_GT(written.size(), 0u);
    EXPECT_LT(written.size(), listing.size());
    EXPECT_TRUE(listing.starts_with(written)) << written.size() << " bytes written";
  }
}

// kx2w big.wad | head -c 100: head takes its bytes and goes; the program's
// next write finds the pipe closed and SIGPIPE ends the run at once, with
// nothing on standard error and the status a shell shows for it.
TEST(UnwritableOutputTest, ReaderThatStopsEarlyEndsTheRunWithoutHanging) {
  const std::string bigWad = BigWadPath();
  ProcessOptions options;
  options.timeoutSeconds = 60;
  ProcessResult result =
      RunProcess(InShell("\"$@\" | head -c 100; echo \"exit ${PIPESTATUS[0]}\" >&2",
                         ProgramCommand({KX2W_PATH, bigWad}), "/bin/bash"),
                 options);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.output,
            "The following level(s) were found in this IWAD wad:\r\n"
            "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 M");
  EXPECT_EQ(result.error, "exit 141\n");
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
