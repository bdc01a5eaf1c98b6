// Standard input and output that the console reaches without blocking:
// descriptors that another program has set non-blocking (the flag belongs to
// the open pipe, which all its users share), and sockets, which the console
// sends to and receives from without waiting. The console must then wait for
// them as it would otherwise: a slow reader gets the whole listing, and a
// name typed late is still read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tools/wad_builder.h"

namespace {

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

// The two ends of a pipe, or of a Unix stream socket; close-on-exec.
struct Channel {
  int readEnd = -1;
  int writeEnd = -1;
};

Channel PipeChannel() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
  return {ends[0], ends[1]};
}

Channel SocketChannel() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  return {ends[0], ends[1]};
}

// How the console's descriptor comes: a pipe set non-blocking, or a socket.
struct Way {
  const char* what;
  Channel (*make)();
  bool nonBlocking;
};

const Way kWays[] = {{"a non-blocking pipe", PipeChannel, true},
                     {"a socket", SocketChannel, false}};

TEST(NonBlockingConsoleTest, SlowReaderGetsTheWholeListing) {
  TempDir dir;
  const std::string wad = LargeWad();
  ASSERT_TRUE(WriteFileBytes(dir.Path("BIG.WAD"), wad));
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    Channel out = way.make();
    if (way.nonBlocking) SetNonBlocking(out.writeEnd);
    pid_t child = StartProcess(ProgramCommand({KX2W_PATH, "BIG"}), dir.path, -1, out.writeEnd);
    close(out.writeEnd);
    // The reader starts once the channel is full and the program waits to write.
    EXPECT_TRUE(WaitUntilAsleep(child, 30)) << "the program did not wait to write";
    const std::string output = ReadToEnd(out.readEnd);
    close(out.readEnd);
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_TRUE(output == ModelListing("BIG", wad, LevelPattern::MapNumber).output)
        << output.size() << " bytes of output";
  }
}

TEST(NonBlockingConsoleTest, NameTypedLateIsRead) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("LATE.WAD"), WadBytes("PWAD", {"MAP03"})));
  // A program that has stopped reading makes a write fail, not end the test.
  signal(SIGPIPE, SIG_IGN);
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    Channel in = way.make();
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    if (way.nonBlocking) SetNonBlocking(in.readEnd);
    pid_t child = StartProcess(ProgramCommand({KX2W_PATH}), dir.path, in.readEnd, out[1]);
    close(in.readEnd);
    close(out[1]);
    // The name comes once the program waits for it: the prompt is out, and it
    // sleeps, having found the input empty.
    pollfd prompt{out[0], POLLIN, 0};
    EXPECT_EQ(poll(&prompt, 1, 30000), 1) << "no prompt";
    EXPECT_TRUE(WaitUntilAsleep(child, 30)) << "the program did not wait for the name";
    EXPECT_EQ(write(in.writeEnd, "LATE\n", 5), 5);
    close(in.writeEnd);
    const std::string output = ReadToEnd(out[0]);
    close(out[0]);
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_EQ(output,
              "Wad file Name (for DooM II or HeXen)?LATE\r\n"
              "The following level(s) were found in this PWAD wad:\r\n"
              "    MAP03 \r\n");
  }
}

}  // namespace
