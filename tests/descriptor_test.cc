// Descriptors of any number, any way open and of any kind: a wait on a
// descriptor past 1023 behaves as on a low one, a descriptor open the wrong
// way round for what the console does with it is reported at once, and one
// that never reports it is ready for what the console does with it, although
// that fails or succeeds at once, is never waited on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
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

// Closes a socket that could not be set up, and gives -1 with the error
// number of what failed.
int Discard(int socket) {
  const int error = errno;
  close(socket);
  errno = error;
  return -1;
}

// A listening socket on the loopback's TCP, as an inetd "wait" service or a
// socket-activated one hands it over.
int ListeningTcpSocket(const std::string&) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (socket >= 0 && (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                      listen(socket, 1) != 0)) {
    return Discard(socket);
  }
  return socket;
}

// A listening Unix socket of the type, bound in the directory.
int ListeningUnixSocket(const std::string& directory, int type) {
  const int socket = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = directory + "/listening." + std::to_string(type);
  if (socket < 0) return -1;
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return Discard(socket);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket, 1) != 0) {
    return Discard(socket);
  }
  return socket;
}

int ListeningUnixStreamSocket(const std::string& directory) {
  return ListeningUnixSocket(directory, SOCK_STREAM);
}

int ListeningUnixPacketSocket(const std::string& directory) {
  return ListeningUnixSocket(directory, SOCK_SEQPACKET);
}

int EpollDescriptor(const std::string&) { return epoll_create1(EPOLL_CLOEXEC); }

int UnarmedTimer(const std::string&) { return timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC); }

int SignalDescriptor(const std::string&) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

// /dev/random takes writes at once and reports no room for them.
int DevRandom(const std::string&) { return open("/dev/random", O_WRONLY | O_CLOEXEC); }

// A FIFO that never had a writer, opened without waiting and then made to
// wait: it holds back its hang-up from a wait, while its read gives the end.
int FifoThatNeverHadAWriter(const std::string& directory) {
  const std::string fifo = directory + "/lonely.fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) return -1;
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader >= 0) fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  return reader;
}

// A descriptor as standard output or input that never reports it is ready
// for what the console does with it, and how the run ends at once.
struct NeverReadyCase {
  const char* what;
  int (*make)(const std::string& directory);  // -1, errno set: the system cannot.
  bool asOutput;  // Else as input, at the prompt, with standard output a pipe.
  std::string output;
  std::string error;
  int exitCode;    // When the run exits.
  int signal = 0;  // When a signal ends it.
};

void PrintTo(const NeverReadyCase& c, std::ostream* out) { *out << c.what; }

const NeverReadyCase kNeverReadyCases[] = {
    // The write is refused with EPIPE, which raises SIGPIPE.
    {"output a listening TCP socket", ListeningTcpSocket, true, "", "", -1, SIGPIPE},
    {"output a listening Unix socket", ListeningUnixStreamSocket, true, "",
     RunTimeErrorReport(107, places::kConsoleWrite), 107},
    {"output a listening Unix packet socket", ListeningUnixPacketSocket, true, "",
     RunTimeErrorReport(107, places::kConsoleWrite), 107},
    {"output an epoll descriptor", EpollDescriptor, true, "",
     RunTimeErrorReport(22, places::kConsoleWrite), 22},
    {"output a timerfd", UnarmedTimer, true, "", RunTimeErrorReport(22, places::kConsoleWrite), 22},
    {"output a signalfd", SignalDescriptor, true, "", RunTimeErrorReport(22, places::kConsoleWrite),
     22},
    // The listing goes into the kernel's entropy pool.
    {"output /dev/random", DevRandom, true, "", "", 0},
    {"input a listening TCP socket", ListeningTcpSocket, false, kKx2wPrompt,
     RunTimeErrorReport(107, places::kConsoleRead), 107},
    {"input a listening Unix socket", ListeningUnixStreamSocket, false, kKx2wPrompt,
     RunTimeErrorReport(22, places::kConsoleRead), 22},
    {"input a listening Unix packet socket", ListeningUnixPacketSocket, false, kKx2wPrompt,
     RunTimeErrorReport(107, places::kConsoleRead), 107},
    {"input an epoll descriptor", EpollDescriptor, false, kKx2wPrompt,
     RunTimeErrorReport(22, places::kConsoleRead), 22},
    // The end of the input, with nothing typed: an empty name.
    {"input a FIFO that never had a writer", FifoThatNeverHadAWriter, false, kKx2wPrompt + "\r\n",
     "", 1},
};

class NeverReadyTest : public testing::TestWithParam<NeverReadyCase> {};

TEST_P(NeverReadyTest, RunEndsAtOnce) {
  const NeverReadyCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("ONE.WAD"), WadBytes("PWAD", {"MAP01"})));
  const int descriptor = c.make(dir.path);
  if (descriptor < 0) GTEST_SKIP() << "this system cannot make it: " << std::strerror(errno);
  std::vector<std::string> command{KX2W_PATH};
  if (c.asOutput) command.push_back("ONE");
  ProcessOptions options;
  options.workingDirectory = dir.path;
  options.timeoutSeconds = kDeadlineSeconds;
  (c.asOutput ? options.outputDescriptor : options.inputDescriptor) = descriptor;
  ProcessResult result = RunProcess(ProgramCommand(command), options);
  close(descriptor);
  ASSERT_FALSE(result.timedOut) << "the run waited";
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.signal, c.signal);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NeverReadyTest, testing::ValuesIn(kNeverReadyCases));

}  // namespace
