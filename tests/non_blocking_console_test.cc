// Standard input and output may come as descriptors that another program
// has set non-blocking (the flag belongs to the open pipe, which all its
// users share). The console must then wait for them as it would otherwise:
// a slow reader gets the whole listing, and a name typed late is still read.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tools/wad_builder.h"

namespace {

// Reads the descriptor to its end.
std::string ReadAll(int descriptor) {
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) {
      pollfd ready{descriptor, POLLIN, 0};
      poll(&ready, 1, 1000);
      continue;
    }
    if (got <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A listing of 600 KB: many times what a pipe holds.
std::string LargeWad() {
  std::vector<std::string> names(100000, "MAP07");
  return WadBytes("IWAD", names);
}

TEST(NonBlockingConsoleTest, SlowReaderOfNonBlockingOutputGetsTheWholeListing) {
  TempDir dir;
  const std::string wad = LargeWad();
  ASSERT_TRUE(WriteFileBytes(dir.Path("BIG.WAD"), wad));
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  SetNonBlocking(out[1]);
  pid_t child = StartProcess(ProgramCommand({KX2W_PATH, "BIG"}), dir.path, -1, out[1]);
  close(out[1]);
  // The reader starts once the pipe is full and the program has met a write
  // that would wait.
  EXPECT_TRUE(WaitUntilPipeIsFull(out[0], child, 30)) << "the pipe did not fill";
  const std::string output = ReadAll(out[0]);
  close(out[0]);
  EXPECT_EQ(ExitCodeOf(child), 0);
  EXPECT_TRUE(output == ModelListing("BIG", wad, LevelPattern::MapNumber).output)
      << output.size() << " bytes of output";
}

TEST(NonBlockingConsoleTest, NameTypedLateOnNonBlockingInputIsRead) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("LATE.WAD"), WadBytes("PWAD", {"MAP03"})));
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  SetNonBlocking(in[0]);
  pid_t child = StartProcess(ProgramCommand({KX2W_PATH}), dir.path, in[0], out[1]);
  close(in[0]);
  close(out[1]);
  // The name comes once the program waits for it: the prompt is out, and it
  // sleeps, having found the input empty.
  pollfd prompt{out[0], POLLIN, 0};
  EXPECT_EQ(poll(&prompt, 1, 30000), 1) << "no prompt";
  EXPECT_TRUE(WaitUntilAsleep(child, 30)) << "the program did not wait for the name";
  // A program that has stopped reading makes this write fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write(in[1], "LATE\n", 5), 5);
  close(in[1]);
  const std::string output = ReadAll(out[0]);
  close(out[0]);
  EXPECT_EQ(ExitCodeOf(child), 0);
  EXPECT_EQ(output,
            "Wad file Name (for DooM II or HeXen)?LATE\r\n"
            "The following level(s) were found in this PWAD wad:\r\n"
            "    MAP03 \r\n");
}

}  // namespace
