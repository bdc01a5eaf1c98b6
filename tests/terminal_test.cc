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
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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
                                  const std::string& directory, int setAside) {
  RestoreEndingSignals();
  if (setAside != 0) signal(setAside, SIG_IGN);
  if (chdir(directory.c_str()) != 0) _exit(126);
  ExecCommand(command);
}

// Starts the program on a pseudo-terminal of its own, with the argument when
// there is one, the terminal in the settings given (else the system's
// defaults) and the signal setAside (when not 0) ignored, as nohup leaves it.
TerminalRun StartOnTerminal(const std::string& program, const std::string& directory,
                            const char* argument = nullptr, Session session = Session::kLeader,
                            const termios* settings = nullptr, int setAside = 0) {
  TerminalRun run;
  std::vector<std::string> command{program};
  if (argument != nullptr) command.push_back(argument);
  command = ProgramCommand(command);
  run.pid = forkpty(&run.terminal, nullptr, settings, nullptr);
  if (run.pid != 0) return run;
  if (session == Session::kLeader) ExecInDirectory(command, directory, setAside);
  struct sigaction survive {};
  survive.sa_handler = [](int) {};
  sigaction(SIGHUP, &survive, nullptr);
  pid_t child = fork();
  if (child == 0) ExecInDirectory(command, directory, setAside);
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

// A terminal that hung up before the program started (its other side was
// closed) answers isatty no more, but is known as a terminal gone away all
// the same, as standard output and as standard input.
TEST_F(TerminalTest, TerminalHungUpBeforeTheStartEndsWith255) {
  ASSERT_TRUE(WriteFileBytes(dir_.Path("ONE.WAD"), WadBytes("PWAD", {"MAP01"})));
  struct {
    const char* what;
    bool asOutput;  // Else as input, with standard output a pipe.
    std::string output;
  } cases[] = {{"standard output", true, ""}, {"standard input", false, kKx2wPrompt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int controller = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    close(controller);
    std::vector<std::string> command{kKx2w};
    if (c.asOutput) command.push_back("ONE");
    ProcessOptions options;
    options.workingDirectory = dir_.path;
    (c.asOutput ? options.outputDescriptor : options.inputDescriptor) = terminal;
    ProcessResult result = RunProcess(ProgramCommand(command), options);
    close(terminal);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.exitCode, 255);
  }
}

// True once a child of the leader, the program, has file open on a
// descriptor past its standard ones, within the deadline.
bool WaitUntilProgramOpens(pid_t leader, const std::string& file) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    std::error_code ignored;
    for (const auto& process : std::filesystem::directory_iterator("/proc", ignored)) {
      // "pid (name) state parent ...", where the name may hold any character.
      std::ifstream stat(process.path() / "stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t nameEnd = line.rfind(')');
      if (nameEnd == std::string::npos) continue;
      std::istringstream fields(line.substr(nameEnd + 1));
      char state = 0;
      pid_t parent = 0;
      if (!(fields >> state >> parent) || parent != leader) continue;
      for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
        if (std::stoi(fd.path().filename().string()) > 2 &&
            std::filesystem::read_symlink(fd.path(), ignored) == file) {
          return true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// A terminal named as the WAD that goes away under a leader: no signal comes,
// and its read gives nothing, which is the hang-up and not a short read.
TEST_F(TerminalTest, TerminalNamedAsTheWadGoingAwayUnderALeaderEndsWith255) {
  TerminalRun run = StartOnTerminal(kKx2w, dir_.path, "/dev/tty", Session::kUnderLeader);
  ASSERT_TRUE(WaitUntilProgramOpens(run.pid, "/dev/tty"))
      << "the program did not open its terminal as the WAD";
  close(run.terminal);
  EXPECT_EQ(WaitForChild(run.pid, 10), 255);
  EXPECT_EQ(run.shown, "");
}

// The system's default settings of a terminal, made raw (cfmakeraw: no line
// editing, no echo, no signal keys, no output translation) or only not
// canonical.
termios TerminalSettings(bool raw) {
  int controller = -1;
  int terminal = -1;
  termios settings{};
  EXPECT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(tcgetattr(terminal, &settings), 0);
  close(controller);
  close(terminal);
  if (raw) {
    cfmakeraw(&settings);
  } else {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  }
  return settings;
}

// A terminal left raw, as a program that ended without restoring it leaves
// it: Enter ends the typed line, Backspace takes back a character, Ctrl+C and
// Ctrl+\ break the run off, and the line is echoed after it, as the terminal
// echoes nothing.
TEST_F(TerminalTest, RawTerminalAtThePromptTakesEnterBackspaceAndCtrlC) {
  ASSERT_TRUE(WriteFileBytes(dir_.Path("RAW.WAD"), WadBytes("PWAD", {"MAP01"})));
  const std::string listing = kPwadHeading + "    MAP01 \r\n";
  const termios raw = TerminalSettings(true);
  const termios nonCanonical = TerminalSettings(false);
  struct {
    const char* what;
    const termios* settings;
    int setAside;
    std::string keys;
    std::string shown;  // After the prompt.
    int exitCode;
  } cases[] = {
      {"Enter", &raw, 0, "RAW\r", "RAW\r\n" + listing, 0},
      {"Backspace", &raw, 0, "RAX\x7fW\r", "RAW\r\n" + listing, 0},
      {"Ctrl+C", &raw, 0, "RA\x03", "", 255},
      {"Ctrl+\\", &raw, 0, "RA\x1c", "", 255},
      // The key is then dropped, as any control character.
      {"Ctrl+C with SIGINT set aside at the start", &raw, SIGINT, "RA\x03W\r", "RAW\r\n" + listing,
       0},
      // The terminal echoes, and Enter comes as a line feed.
      {"not canonical, echoing", &nonCanonical, 0, "RAW\r", "RAW\r\n" + AsShown(listing), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun run =
        StartOnTerminal(kKx2w, dir_.path, nullptr, Session::kLeader, c.settings, c.setAside);
    ASSERT_TRUE(ReadUntil(run, kKx2wPrompt)) << run.shown;
    Type(run, c.keys);
    ReadUntil(run, "");  // Until the program's side closes.
    EXPECT_EQ(WaitForChild(run.pid, 10), c.exitCode);
    EXPECT_EQ(run.shown, kKx2wPrompt + c.shown);
    // The program left the terminal's mode as it was.
    termios after{};
    EXPECT_EQ(tcgetattr(run.terminal, &after), 0);
    EXPECT_EQ(after.c_lflag, c.settings->c_lflag);
    EXPECT_EQ(after.c_iflag, c.settings->c_iflag);
    close(run.terminal);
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
