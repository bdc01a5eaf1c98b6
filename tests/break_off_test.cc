// A listing broken off by a signal (Ctrl+C, Ctrl+\, a hang-up, SIGTERM) at
// many moments, into a file and through a slow reader: what reaches the
// output is always an exact prefix of the full listing, ending at a whole
// text; and a signal set aside when the program starts stays set aside.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tests/support/system_call_shim.h"
#include "tools/wad_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every entry a level: a listing of about 20 MB, which takes the program tens
// of milliseconds, and many times what a pipe holds.
constexpr std::int32_t kEntries = 3'000'000;

// The command that lists ALL.WAD.
const std::vector<std::string> kListAll = ProgramCommand({KX2W_PATH, "ALL.WAD"});

// True while the child has not ended; it is not reaped.
bool StillRunning(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

class BreakOffTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string wad = LevelsWad(kEntries);
    ASSERT_TRUE(WriteFileBytes(dir_->Path("ALL.WAD"), wad));
    listing_ = new ModelOutcome(ModelListing("ALL.WAD", wad, LevelPattern::MapNumber));
  }
  static void TearDownTestSuite() {
    delete listing_;
    delete dir_;
  }

  // Checks what a run broken off by signalNumber left: a prefix of the
  // listing, at least atLeast bytes long, that ends at a whole text; and the
  // exit code 255, or for SIGTERM the death by it.
  static void ExpectBrokenOff(const std::string& output, std::size_t atLeast, int signalNumber,
                              std::optional<int> status) {
    ASSERT_TRUE(status) << "the run did not end";
    if (signalNumber == SIGTERM) {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "status " << *status;
    } else {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "status " << *status;
    }
    EXPECT_GE(output.size(), atLeast);
    ASSERT_LT(output.size(), listing_->output.size()) << "the listing was not broken off";
    EXPECT_TRUE(listing_->output.compare(0, output.size(), output) == 0)
        << "not a prefix of the listing; " << output.size() << " bytes";
    EXPECT_TRUE(listing_->textEnds[output.size()])
        << "cut inside a text: ..." << output.substr(output.size() < 20 ? 0 : output.size() - 20);
  }

  static TempDir* dir_;
  static ModelOutcome* listing_;  // The full listing.
};

TempDir* BreakOffTest::dir_;
ModelOutcome* BreakOffTest::listing_;

constexpr int kBreakOffSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// Reads from the pipe until it ends, or only until total reaches until;
// slowly, 4 KiB at a time with a pause, when slow. Gives false on a failed read.
bool ReadPipe(int pipe, std::string& into, std::size_t until, bool slow) {
  char buffer[4096];
  while (into.size() < until) {
    ssize_t got = read(pipe, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    into.append(buffer, static_cast<std::size_t>(got));
    if (slow) usleep(100);
  }
  return true;
}

// Into a file nothing holds the program back, so the race with it may be
// lost: when the test is not scheduled between the moment and the end of the
// listing (on a busy machine), the signal comes after the whole listing is
// out, and a broken-off run cannot be told from one that ignores the signal.
// Such a run is made again, up to this many times; a program that ignores the
// signal loses every one and fails.
constexpr int kRunsPerMoment = 20;

TEST_F(BreakOffTest, IntoAFileTheOutputIsAPrefixOfTheListing) {
  std::mt19937 seeded(20261222);
  // Up to 40 % of the listing: the run still has most of its work before it.
  std::uniform_int_distribution<std::size_t> moments(1, listing_->output.size() * 2 / 5);
  for (int signalNumber : kBreakOffSignals) {
    for (int round = 0; round < 6; ++round) {
      const std::size_t moment = moments(seeded);
      SCOPED_TRACE(std::string(strsignal(signalNumber)) + " after " + std::to_string(moment) +
                   " bytes");
      for (int run = 1;; ++run) {
        const std::string path = dir_->Path("out.txt");
        int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(out, 0);
        pid_t child = StartProcess(kListAll, dir_->path, -1, out);
        struct stat written;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (fstat(out, &written) == 0 && static_cast<std::size_t>(written.st_size) < moment &&
               StillRunning(child) && Clock::now() < deadline) {
        }
        kill(child, signalNumber);
        std::optional<int> status = WaitWithDeadline(child, 30);
        close(out);
        const std::string output = ReadFileBytes(path);
        if (output.size() == listing_->output.size() && run < kRunsPerMoment) continue;
        ExpectBrokenOff(output, moment, signalNumber, status);
        break;
      }
    }
  }
}

TEST_F(BreakOffTest, ThroughASlowReaderTheOutputIsAPrefixOfTheListing) {
  std::mt19937 seeded(9);
  // The program waits on a full pipe nearly all the time: the signal comes
  // while a write waits or returns.
  std::uniform_int_distribution<std::size_t> moments(1, 1 << 20);
  for (int signalNumber : kBreakOffSignals) {
    for (int round = 0; round < 6; ++round) {
      const std::size_t moment = moments(seeded);
      SCOPED_TRACE(std::string(strsignal(signalNumber)) + " after " + std::to_string(moment) +
                   " bytes");
      int out[2];
      ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
      pid_t child = StartProcess(kListAll, dir_->path, -1, out[1]);
      close(out[1]);
      std::string output;
      bool read = ReadPipe(out[0], output, moment, true);
      // Long enough for the program to be waiting again inside a write that
      // has handed over part of its bytes.
      usleep(1000);
      kill(child, signalNumber);
      read = read && ReadPipe(out[0], output, listing_->output.size() + 1, true);
      close(out[0]);
      std::optional<int> status = WaitWithDeadline(child, 30);
      ASSERT_TRUE(read);
      ExpectBrokenOff(output, moment, signalNumber, status);
    }
  }
}

TEST_F(BreakOffTest, SignalSetAsideAtStartStaysSetAside) {
  for (int signalNumber : kBreakOffSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    pid_t child = StartProcess(kListAll, dir_->path, -1, out[1], signalNumber);
    close(out[1]);
    // The program cannot end before the pipe is read: the signal comes mid-run.
    std::string output;
    bool read = ReadPipe(out[0], output, 1 << 20, false);
    kill(child, signalNumber);
    read = read && ReadPipe(out[0], output, listing_->output.size() + 1, false);
    close(out[0]);
    std::optional<int> status = WaitWithDeadline(child, 30);
    ASSERT_TRUE(read);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_TRUE(output == listing_->output) << output.size() << " bytes of output";
  }
}

// The texts held back go out before a break-off ends the run; a reader that
// reads nothing at all would hold that last write up, and a further signal
// then ends the run at once.
TEST_F(BreakOffTest, ReaderThatReadsNothingHoldsTheRunOnlyUntilAFurtherSignal) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  pid_t child = StartProcess(kListAll, dir_->path, -1, out[1]);
  close(out[1]);
  // Once the program has written, its signal handling is in place.
  pollfd written{out[0], POLLIN, 0};
  ASSERT_EQ(poll(&written, 1, 30000), 1);
  // Sent again and again, with a pause: the program fills the pipe, waits on
  // it, takes the first signal, waits to write what it holds, takes the next.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (StillRunning(child) && Clock::now() < deadline) {
    kill(child, SIGINT);
    usleep(50000);
  }
  std::optional<int> status = WaitWithDeadline(child, 1);
  std::string output;
  bool read = ReadPipe(out[0], output, listing_->output.size() + 1, false);
  close(out[0]);
  ASSERT_TRUE(read);
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "status " << *status;
  EXPECT_TRUE(listing_->output.compare(0, output.size(), output) == 0)
      << "not a prefix of the listing; " << output.size() << " bytes";
}

// A signal that arrives after the program last looked for one and before it
// begins to wait (the shim raises it right there) still cuts the wait short:
// at the prompt, with nothing typed, the run ends with 255 at once.
TEST_F(BreakOffTest, SignalJustBeforeThePromptWaitsEndsTheRun) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  int out = open(dir_->Path("prompt.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  pid_t child = StartProcess(WithShim("KESTRIX_SIGNAL_BEFORE_WAIT=" + std::to_string(SIGINT) + ":0",
                                      ProgramCommand({KX2W_PATH})),
                             dir_->path, in[0], out);
  close(in[0]);
  close(out);
  std::optional<int> status = WaitWithDeadline(child, 20);
  close(in[1]);
  ASSERT_TRUE(status) << "the run waited at the prompt";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "status " << *status;
}

// The same signal before a write to a reader that reads nothing: the run
// goes on to write out what it holds, and the next signal ends it.
TEST_F(BreakOffTest, SignalJustBeforeAWriteWaitsLeavesOneFurtherSignalToEndTheRun) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  pid_t child = StartProcess(
      WithShim("KESTRIX_SIGNAL_BEFORE_WAIT=" + std::to_string(SIGINT) + ":1", kListAll), dir_->path,
      -1, out[1]);
  close(out[1]);
  // Once the pipe is full, the program waits inside its write.
  EXPECT_TRUE(WaitUntilPipeIsFull(out[0], child, 30)) << "the pipe did not fill";
  kill(child, SIGINT);
  std::optional<int> status = WaitWithDeadline(child, 20);
  close(out[0]);
  ASSERT_TRUE(status) << "the run did not end at the further signal";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << "status " << *status;
}

}  // namespace
