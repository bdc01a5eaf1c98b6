// Descriptors of any number and any way open: a wait on a descriptor past
// 1023 behaves as on a low one, and a descriptor open the wrong way round for
// what the console does with it is reported at once, never waited on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tools/wad_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A hang fails the run (and the test) at this deadline.
constexpr int kDeadlineSeconds = 20;

// Descriptors the program inherits, so that what it opens itself lies past
// the 1024 that a select() descriptor set holds.
constexpr int kInheritedDescriptors = 1100;

// The lowest descriptor the program opens itself: all below are inherited.
constexpr int kFirstOwnDescriptor = 3 + kInheritedDescriptors;

// True once the process has file open on a descriptor of its own (a /proc
// link past all it inherited reads file), so that it has set up its signals
// and goes on to read it. Until the exec, the child holds the test's own.
bool WaitUntilOpen(pid_t child, const std::string& file) {
  const auto deadline = Clock::now() + std::chrono::seconds(kDeadlineSeconds);
  const std::string fds = "/proc/" + std::to_string(child) + "/fd";
  while (Clock::now() < deadline) {
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(fds, ignored)) {
      if (std::stoi(fd.path().filename().string()) >= kFirstOwnDescriptor &&
          std::filesystem::read_symlink(fd.path(), ignored) == file) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Starts command with kInheritedDescriptors descriptors open besides its
// standard ones, standard input on in, and standard output and error into
// the files out and err.
pid_t StartWithManyDescriptors(const std::vector<std::string>& command, int in,
                               const std::string& out, const std::string& err) {
  pid_t child = fork();
  if (child == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    dup2(in, STDIN_FILENO);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
    // Over any descriptor of the test's that would close at the exec.
    const int null = open("/dev/null", O_RDONLY);
    for (int descriptor = 3; descriptor < kFirstOwnDescriptor; ++descriptor) {
      dup2(null, descriptor);
    }
    RestoreEndingSignals();
    ExecCommand(command);
  }
  return child;
}

TEST(DescriptorTest, WaitsPastDescriptor1023AsOnALowOne) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < 2 * kInheritedDescriptors) {
    GTEST_SKIP() << "the hard limit of open files here is " << limit.rlim_max << ", below "
                 << 2 * kInheritedDescriptors;
  }
  TempDir dir;
  const std::string header = WadHeaderBytes("PWAD", 0, 0);
  struct {
    const char* what;
    bool throughStandardInput;  // The WAD is /dev/stdin, a pipe; else a FIFO.
    bool breakOff;              // SIGINT while the program waits for the header.
    std::string error;
    int exitCode;
  } cases[] = {
      // No seek on either: the header is read, the seek to the directory refused.
      {"a FIFO whose header comes late", false, false,
       RunTimeErrorReport(29, places::kSeekDirectory), 29},
      {"a pipe whose header comes late", true, false,
       RunTimeErrorReport(29, places::kSeekDirectory), 29},
      {"a FIFO waited on, broken off", false, true, "", 255},
      {"a pipe waited on, broken off", true, true, "", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int feed[2];
    ASSERT_EQ(pipe2(feed, O_CLOEXEC), 0);
    const std::string fifo = dir.Path("late.fifo");
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Open for both, so that the FIFO has a writer before the program opens it.
    const int writer = c.throughStandardInput ? feed[1] : open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string wad = c.throughStandardInput ? "/dev/stdin" : fifo;
    pid_t child = StartWithManyDescriptors(ProgramCommand({KX2W_PATH, wad}), feed[0],
                                           dir.Path("out"), dir.Path("err"));
    close(feed[0]);
    // The program opens the WAD after all it inherited, and waits on it.
    struct stat pipe;
    ASSERT_EQ(fstat(feed[1], &pipe), 0);
    EXPECT_TRUE(WaitUntilOpen(
        child, c.throughStandardInput ? "pipe:[" + std::to_string(pipe.st_ino) + "]" : fifo))
        << "the program did not open the WAD";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (c.breakOff) {
      kill(child, SIGINT);
    } else {
      EXPECT_EQ(write(writer, header.data(), header.size()), static_cast<ssize_t>(header.size()));
    }
    std::optional<int> status = WaitWithDeadline(child, kDeadlineSeconds);
    if (writer != feed[1]) close(writer);
    close(feed[1]);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.exitCode) << "status " << *status;
    EXPECT_EQ(ReadFileBytes(dir.Path("out")), "");
    EXPECT_EQ(ReadFileBytes(dir.Path("err")), c.error);
  }
}

TEST(DescriptorTest, DescriptorOpenTheWrongWayRoundIsReportedAtOnce) {
  TempDir dir;
  const std::string notWad = "This is no WAD file.";
  ASSERT_TRUE(WriteFileBytes(dir.Path("NOTE.TXT"), notWad));
  const std::string fifo = dir.Path("note.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A writer that has written more than a header and stays.
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, notWad.data(), notWad.size()), static_cast<ssize_t>(notWad.size()));
  ASSERT_TRUE(WriteFileBytes(dir.Path("MAP.WAD"), WadBytes("IWAD", {"MAP01"})));
  struct {
    const char* what;
    std::string script;
    std::string wad;  // Empty: none given, the name is asked for.
    std::string output;
    std::string error;
  } cases[] = {
      // Standard input is the test's pipe, which nothing is written to.
      {"standard output the read end of a pipe", "exec \"$@\" >&0", "MAP", "",
       RunTimeErrorReport(9, places::kConsoleWrite)},
      {"standard input the write end of a pipe", "exec \"$@\" <&1", "", kKx2wPrompt,
       RunTimeErrorReport(9, places::kConsoleRead)},
      // The WAD is then opened as descriptor 1, for reading only.
      {"standard output closed, a FIFO not a WAD", "exec \"$@\" >&-", fifo, "",
       RunTimeErrorReport(9, places::kConsoleWrite)},
      {"standard output closed, a file not a WAD", "exec \"$@\" >&-", "NOTE.TXT", "",
       RunTimeErrorReport(9, places::kConsoleWrite)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> command{KX2W_PATH};
    if (!c.wad.empty()) command.push_back(c.wad);
    ProcessOptions options;
    options.workingDirectory = dir.path;
    options.timeoutSeconds = kDeadlineSeconds;
    ProcessResult result = RunProcess(InShell(c.script, ProgramCommand(command)), options);
    ASSERT_FALSE(result.timedOut) << "the run waited";
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitCode, 9);
  }
  close(writer);
}

}  // namespace
