// The programs at a terminal: the prompt, the typed line with the terminal's
// own echo, and breaking off the run. Each runs on a pseudo-terminal of its
// own, as in a user's terminal window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tools/wad_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kKx2w = KX2W_PATH;
const std::string kKx1w = KX1W_PATH;

// A program running on a pseudo-terminal, and what the terminal showed.
struct TerminalRun {
  pid_t pid = -1;
  int terminal = -1;  // The controlling side of the pseudo-terminal.
  std::string shown;
};

// How the program stands to its terminal's session.
enum class Session {
  kLeader,       // The program leads the session, and gets the hang-up.
  kUnderLeader,  // A leader that survives the hang-up, as a shell does, gets
                 // it alone; it ends with the program's exit code.
};

[[noreturn]] void ExecInDirectory(const std::vector<std::string>& command,
                                  const std::string& directory) {
  RestoreEndingSignals();
  if (chdir(directory.c_str()) != 0) _exit(126);
  ExecCommand(command);
}

// Starts the program on a pseudo-terminal of its own, with the argument when
// there is one.
TerminalRun StartOnTerminal(const std::string& program, const std::string& directory,
                            const char* argument = nullptr, Session session = Session::kLeader) {
  TerminalRun run;
  std::vector<std::string> command{program};
  if (argument != nullptr) command.push_back(argument);
  command = ProgramCommand(command);
  run.pid = forkpty(&run.terminal, nullptr, nullptr, nullptr);
  if (run.pid != 0) return run;
  if (session == Session::kLeader) ExecInDirectory(command, directory);
  struct sigaction survive {};
  survive.sa_handler = [](int) {};
  sigaction(SIGHUP, &survive, nullptr);
  pid_t child = fork();
  if (child == 0) ExecInDirectory(command, directory);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Reads what the terminal shows until it shows text, the program's side is
// closed, or the deadline passes. True when text was shown.
bool ReadUntil(TerminalRun& run, const std::string& text, int seconds = 10) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (run.shown.find(text) == std::string::npos || text.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{run.terminal, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(run.terminal, buffer, sizeof buffer);
    if (got <= 0) return !text.empty() && run.shown.find(text) != std::string::npos;
    run.shown.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

void Type(TerminalRun& run, const std::string& keys) {
  ASSERT_EQ(write(run.terminal, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// Gives the program's exit code, or -1 when it did not exit in time (it is
// then killed) or did not exit normally.
int WaitForChild(pid_t pid, int seconds) {
  std::optional<int> status = WaitWithDeadline(pid, seconds);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Reads the rest of what is shown and gives the exit code, as WaitForChild.
int WaitForExit(TerminalRun& run, int seconds = 10) {
  ReadUntil(run, "", seconds);  // Until the program's side closes.
  int exitCode = WaitForChild(run.pid, seconds);
  close(run.terminal);
  return exitCode;
}

// The terminal turns each line feed that a program writes into CR LF.
std::string AsShown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

class TerminalTest : public testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(TerminalTest, PromptWaitsRightAfterItsQuestionMark) {
  for (const auto& [program, prompt, help] :
       {std::tuple{kKx2w, kKx2wPrompt, kKx2wHelp}, std::tuple{kKx1w, kKx1wPrompt, kKx1wHelp}}) {
    SCOPED_TRACE(program);
    TerminalRun run = StartOnTerminal(program, dir_.path);
    ASSERT_TRUE(ReadUntil(run, prompt)) << run.shown;
    EXPECT_EQ(run.shown, prompt);
    Type(run, "/?\r");
    EXPECT_EQ(WaitForExit(run), 1);
    // The terminal echoes the typed line; the help screen begins on the next.
    EXPECT_EQ(run.shown, prompt + "/?\r\n" + AsShown(help));
  }
}

TEST_F(TerminalTest, EnterAloneOrTheEndOfInputEndsTheRun) {
  struct {
    const char* what;
    std::string keys;
    std::string shown;  // After the prompt.
  } cases[] = {{"Enter", "\r", "\r\n"}, {"Ctrl+D", "\x04", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun run = StartOnTerminal(kKx2w, dir_.path);
    ASSERT_TRUE(ReadUntil(run, kKx2wPrompt));
    Type(run, c.keys);
    EXPECT_EQ(WaitForExit(run), 1);
    EXPECT_EQ(run.shown, kKx2wPrompt + c.shown);
  }
}

TEST_F(TerminalTest, TypedLineIsCutToSixtyFourCharacters) {
  const std::string name64(64, 'T');
  ASSERT_TRUE(WriteFileBytes(dir_.Path(name64 + ".WAD"), WadBytes("PWAD", {"E1M1", "E4M4"})));
  TerminalRun run = StartOnTerminal(kKx1w, dir_.path);
  ASSERT_TRUE(ReadUntil(run, kKx1wPrompt));
  Type(run, name64 + "OTHER!\r");
  EXPECT_EQ(WaitForExit(run), 0);
  EXPECT_EQ(run.shown,
            kKx1wPrompt + name64 + "OTHER!\r\n" + AsShown(kPwadHeading + "    E1M1 E4M4 \r\n"));
}

TEST_F(TerminalTest, BreakingOffAtThePromptEndsWith255) {
  struct {
    const char* what;
    std::string keys;  // Empty: the terminal goes away.
  } cases[] = {{"Ctrl+C", "\x03"}, {"Ctrl+\\", "\x1c"}, {"hang-up", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun run = StartOnTerminal(kKx2w, dir_.path);
    ASSERT_TRUE(ReadUntil(run, kKx2wPrompt));
    if (c.keys.empty()) {
      close(run.terminal);
      EXPECT_EQ(WaitForChild(run.pid, 10), 255);
      continue;
    }
    Type(run, c.keys);
    EXPECT_EQ(WaitForExit(run), 255);
    EXPECT_EQ(run.shown.substr(0, kKx2wPrompt.size()), kKx2wPrompt);
  }
}

// A terminal that goes away under a shell gives the program no signal: its
// next read or write fails instead, which ends the run as a hang-up does.
TEST_F(TerminalTest, TerminalGoingAwayUnderALeaderEndsWith255) {
  const std::string wad = WadBytes("PWAD", std::vector<std::string>(100000, "MAP07"));
  ASSERT_TRUE(WriteFileBytes(dir_.Path("LONG.WAD"), wad));
  const std::string listing = AsShown(ModelListing("LONG", wad, LevelPattern::MapNumber).output);
  struct {
    const char* what;
    const char* argument;  // None: at the prompt.
    std::string shownFirst;
  } cases[] = {
      {"at the prompt", nullptr, kKx2wPrompt},
      {"during a long listing", "LONG", listing.substr(0, 64 * 1024)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun run = StartOnTerminal(kKx2w, dir_.path, c.argument, Session::kUnderLeader);
    ASSERT_TRUE(ReadUntil(run, c.shownFirst)) << run.shown.size() << " bytes shown";
    close(run.terminal);
    EXPECT_EQ(WaitForChild(run.pid, 10), 255);
    if (c.argument != nullptr) {
      ASSERT_LT(run.shown.size(), listing.size()) << "the listing was not broken off";
      EXPECT_TRUE(listing.compare(0, run.shown.size(), run.shown) == 0)
          << "not a prefix of the listing; " << run.shown.size() << " bytes";
    }
  }
}

// The number of write calls counted in an io file of /proc; -1 when it
// cannot be read.
long WriteCalls(const char* ioFile) {
  std::ifstream io(ioFile);
  std::string line;
  while (std::getline(io, line)) {
    if (line.rfind("syscw: ", 0) == 0) return std::stol(line.substr(7));
  }
  return -1;
}

// The write calls of the children that this process has reaped: the
// process's count holds them besides its own thread's, which a sanitizer's
// runtime adds to while the test runs.
long ChildWriteCallsSoFar() {
  return WriteCalls("/proc/self/io") - WriteCalls("/proc/thread-self/io");
}

TEST_F(TerminalTest, ListingGoesOutOneWritePerLine) {
  if (WriteCalls("/proc/self/io") < 0 || WriteCalls("/proc/thread-self/io") < 0) {
    GTEST_SKIP() << "no /proc/self/io here to count the writes";
  }
  const std::string wad = WadBytes("PWAD", std::vector<std::string>(300, "MAP05"));
  ASSERT_TRUE(WriteFileBytes(dir_.Path("LEVELS.WAD"), wad));
  const std::string listing = ModelListing("LEVELS", wad, LevelPattern::MapNumber).output;
  ASSERT_TRUE(WriteFileBytes(dir_.Path("NONE.WAD"), WadBytes("PWAD", {"THINGS"})));
  // The write calls of one run on the terminal, added in when it is reaped.
  auto writeCalls = [&](const char* wad, const std::string& shown) {
    const long before = ChildWriteCallsSoFar();
    TerminalRun run = StartOnTerminal(kKx2w, dir_.path, wad);
    EXPECT_EQ(WaitForExit(run), 0);
    EXPECT_EQ(run.shown, AsShown(shown));
    return ChildWriteCallsSoFar() - before;
  };
  // A run of one line shows what the process writes besides its lines (a
  // sanitizer's or an emulator's runtime may write too).
  const long besidesLines = writeCalls("NONE", kNoLevels) - 1;
  // The heading and 34 lines of names, each in one write.
  EXPECT_EQ(writeCalls("LEVELS", listing) - besidesLines, 35);
}

}  // namespace
