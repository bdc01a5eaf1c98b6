// A wait that the system refuses ends the run through the run-time error
// report, at the place of the read or write it waited for, where it would
// otherwise be made again and again. The system refuses every wait once the
// limit of open files is 0 (set here on the running program, which cannot
// start under it when it is linked dynamically); the project's shim refuses
// the wait for the WAD.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tests/support/system_call_shim.h"
#include "tools/wad_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A hang fails the run (and the test) at this deadline.
constexpr int kDeadlineSeconds = 20;

// Sets the running process's limit of open files to 0, under which every
// ppoll and poll fails with EINVAL.
void TakeAwayOpenFiles(pid_t child) {
  rlimit none{0, 0};
  ASSERT_EQ(prlimit(child, RLIMIT_NOFILE, &none, nullptr), 0);
}

// The exit code of a run, or -1 when it did not end by itself in time.
int ExitCode(pid_t child) {
  std::optional<int> status = WaitWithDeadline(child, kDeadlineSeconds);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

class RefusedWaitTest : public testing::Test {
 protected:
  int CreateFile(const std::string& name) {
    return open(dir_.Path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  TempDir dir_;
};

// Standard input empty and left non-blocking, as another program may leave
// it: its read says it would wait, again and again.
TEST_F(RefusedWaitTest, AtThePromptEndsTheRunWithTheWaitsErrorNumber) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  SetNonBlocking(in[0]);
  const int out = CreateFile("out");
  const int err = CreateFile("err");
  ASSERT_GE(out, 0);
  ASSERT_GE(err, 0);
  pid_t child = StartProcess(ProgramCommand({KX2W_PATH}), dir_.path, in[0], out, 0, err);
  close(in[0]);
  close(out);
  close(err);
  // Once the prompt is out, the program has started and reads the name.
  const auto deadline = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
  while (ReadFileBytes(dir_.Path("out")) != kKx2wPrompt && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  TakeAwayOpenFiles(child);
  // A byte typed wakes a wait that began before; the next wait is refused.
  EXPECT_EQ(write(in[1], "X", 1), 1);
  const int exitCode = ExitCode(child);
  close(in[1]);
  EXPECT_EQ(exitCode, 22);
  EXPECT_EQ(ReadFileBytes(dir_.Path("out")), kKx2wPrompt);
  EXPECT_EQ(ReadFileBytes(dir_.Path("err")), RunTimeErrorReport(22, places::kConsoleRead));
}

// A listing into a pipe waits for room before each block it writes.
TEST_F(RefusedWaitTest, BeforeAWriteEndsTheRunWithTheWaitsErrorNumber) {
  // A listing of 600 KB: blocks of it are still to go once the pipe is full.
  const std::string wad = WadBytes("IWAD", std::vector<std::string>(100000, "MAP07"));
  ASSERT_TRUE(WriteFileBytes(dir_.Path("BIG.WAD"), wad));
  const std::string listing = ModelListing("BIG", wad, LevelPattern::MapNumber).output;
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int err = CreateFile("err");
  ASSERT_GE(err, 0);
  pid_t child = StartProcess(ProgramCommand({KX2W_PATH, "BIG"}), dir_.path, -1, out[1], 0, err);
  close(out[1]);
  close(err);
  // Once a block has come, the program has opened the WAD and waits to write.
  pollfd written{out[0], POLLIN, 0};
  ASSERT_EQ(poll(&written, 1, kDeadlineSeconds * 1000), 1);
  TakeAwayOpenFiles(child);
  const std::string output = ReadToEnd(out[0]);
  close(out[0]);
  EXPECT_EQ(ExitCode(child), 22);
  EXPECT_EQ(ReadFileBytes(dir_.Path("err")), RunTimeErrorReport(22, places::kConsoleWrite));
  ASSERT_LT(output.size(), listing.size());
  EXPECT_TRUE(listing.compare(0, output.size(), output) == 0)
      << "not a prefix of the listing; " << output.size() << " bytes";
}

// A FIFO whose writer stays and has written nothing: the read of the header
// says it would wait.
TEST_F(RefusedWaitTest, ForTheWadEndsTheRunWithTheWaitsErrorNumber) {
  const std::string fifo = dir_.Path("late.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ProcessOptions options;
  options.timeoutSeconds = kDeadlineSeconds;
  ProcessResult result =
      RunProcess(WithShim("KESTRIX_REFUSE=poll:1:12", ProgramCommand({KX2W_PATH, fifo})), options);
  close(writer);
  ASSERT_FALSE(result.timedOut) << "the run waited";
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, RunTimeErrorReport(12, places::kReadHeader));
  EXPECT_EQ(result.exitCode, 12);
}

}  // namespace
