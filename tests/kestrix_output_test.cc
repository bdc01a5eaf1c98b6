// kestrix's standard output under what can befall it: signals that end the
// run while a reader has stopped, a reader that goes away, a full disk, a
// descriptor left non-blocking by another, closed, open for reading only, or
// a listening socket. What reaches the output is always whole lines of the
// complete listing, and no descriptor makes the run hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/address_sanitizer.h"
#include "tests/support/process_runner.h"
#include "tests/support/zip_writer.h"
#include "tools/wad_builder.h"

namespace {

const std::string kKestrix = KESTRIX_PROGRAM_PATH;

ProcessOptions In(const std::string& directory) {
  ProcessOptions options;
  options.workingDirectory = directory;
  return options;
}

// A run that cannot end on its own while its reader reads nothing: far more
// output than a pipe and kestrix's buffers together hold.
constexpr std::int32_t kEntries = 10'000'000;

constexpr int kDeadlineSeconds = 60;

// Starts kestrix with arguments in directory, standard output on out and
// standard error on err (-1: /dev/null), the ending signals at their
// defaults but setAside (when not 0), which is ignored, and no core file;
// with noThreads, under limits that leave no room for a thread's stack, so
// that the output thread lists the jobs itself.
pid_t Start(const std::vector<std::string>& arguments, const std::string& directory, int out,
            int err, int setAside = 0, bool noThreads = false) {
  std::vector<std::string> command = {kKestrix};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command = ProgramCommand(command);
  pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err >= 0 ? err : null, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (noThreads) {
      const rlimit addressSpace{128 << 20, 128 << 20};
      const rlimit stack{256 << 20, 256 << 20};
      setrlimit(RLIMIT_AS, &addressSpace);
      setrlimit(RLIMIT_STACK, &stack);
    }
    RestoreEndingSignals();
    if (setAside != 0) signal(setAside, SIG_IGN);
    ExecCommand(command);
  }
  return child;
}

// The number of threads the process runs, from /proc; 0 where it cannot
// be read.
int ThreadsOf(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return 0;
}

// Reads from descriptor until size bytes are held, or its end.
bool ReadUntil(int descriptor, std::string& into, std::size_t size) {
  char buffer[65536];
  while (into.size() < size) {
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    into.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

class KestrixOutputTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_TRUE(WriteSyntheticWad(dir_->Path("big.wad"), "PWAD", kEntries, true));
    ASSERT_TRUE(WriteFileBytes(dir_->Path("small.wad"), WadBytes("IWAD", LevelLumps("E1M1"))));
    for (const char* form : {"--", "--json"}) {
      ProcessResult full =
          RunProcess(ProgramCommand({kKestrix, form, "big.wad", "small.wad"}), In(dir_->path));
      ASSERT_EQ(full.exitCode, 0) << full.error;
      (std::string(form) == "--" ? text_ : json_) = new std::string(full.output);
    }
  }
  static void TearDownTestSuite() {
    delete text_;
    delete json_;
    delete dir_;
  }

  // Runs form over the WADs into a pipe, reads part, stops reading and
  // sends signalNumber (or nothing), then reads all the rest. Gives what
  // was read and the wait status.
  // With noThreads, threads is set to the number of threads kestrix runs
  // while it waits.
  static std::optional<int> RunBrokenOff(const std::string& form, int signalNumber,
                                         std::string& output, int setAside = 0,
                                         bool nonBlocking = false, bool noThreads = false,
                                         int* threads = nullptr) {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return std::nullopt;
    if (nonBlocking) SetNonBlocking(pipe[1]);
    const pid_t child =
        Start({form, "big.wad", "small.wad"}, dir_->path, pipe[1], -1, setAside, noThreads);
    close(pipe[1]);
    bool read = ReadUntil(pipe[0], output, 200'000);
    // Here the pipe is full and kestrix waits on it, far from its end.
    if (threads != nullptr) *threads = ThreadsOf(child);
    if (signalNumber != 0) kill(child, signalNumber);
    read = read && ReadUntil(pipe[0], output, SIZE_MAX);
    close(pipe[0]);
    std::optional<int> status = WaitWithDeadline(child, kDeadlineSeconds);
    if (!read) return std::nullopt;
    return status;
  }

  static TempDir* dir_;
  static std::string* text_;  // The complete output of each form.
  static std::string* json_;
};

TempDir* KestrixOutputTest::dir_;
std::string* KestrixOutputTest::text_;
std::string* KestrixOutputTest::json_;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

TEST_F(KestrixOutputTest, ASignalEndsTheRunAfterTheWholeLinesHeld) {
  for (int signalNumber : kEndingSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    std::string output;
    std::optional<int> status = RunBrokenOff("--", signalNumber, output);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) << *status;
    ASSERT_GE(output.size(), 200'000u);
    ASSERT_LT(output.size(), text_->size());
    EXPECT_EQ(output.back(), '\n');
    EXPECT_TRUE(text_->compare(0, output.size(), output) == 0) << "not a prefix of the listing";
  }
}

// The same where no thread of the jobs could start and the output thread
// lists them itself.
TEST_F(KestrixOutputTest, ASignalEndsARunWithoutThreadsAfterTheWholeLinesHeld) {
#ifdef KESTRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                  "memory, so no program built with it starts under a limit of it";
#endif
  if (UnderEmulator()) GTEST_SKIP() << "the emulator reserves more address space than the limit";
  for (int signalNumber : kEndingSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    std::string output;
    int threads = 0;
    std::optional<int> status = RunBrokenOff("--", signalNumber, output, 0, false, true, &threads);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_EQ(threads, 1);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) << *status;
    ASSERT_GE(output.size(), 200'000u);
    ASSERT_LT(output.size(), text_->size());
    EXPECT_EQ(output.back(), '\n');
    EXPECT_TRUE(text_->compare(0, output.size(), output) == 0) << "not a prefix of the listing";
  }
  // Read to its end, the listing is whole.
  std::string output;
  std::optional<int> status = RunBrokenOff("--", 0, output, 0, false, true);
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(output == *text_) << output.size() << " bytes of " << text_->size();
}

// A run starts only the threads its files keep busy, whatever --jobs allows:
// a file named alone is listed on one job's thread beside the output
// thread; with a second file after it, a second job's thread lists that
// one while the first goes on. Counted while the first file's listing waits
// on a full pipe.
TEST_F(KestrixOutputTest, StartsOnlyTheThreadsItsFilesKeepBusy) {
  const struct {
    std::vector<std::string> files;
    int threads;
  } kCases[] = {{{"big.wad"}, 2}, {{"big.wad", "small.wad"}, 3}};
  // An emulator runs threads of its own beside the program's (qemu-user,
  // one): the same few in every run.
  std::optional<int> emulatorThreads;
  for (const auto& [files, threads] : kCases) {
    SCOPED_TRACE(files.size());
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    std::vector<std::string> arguments = {"--jobs", "8"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const pid_t child = Start(arguments, dir_->path, pipe[1], -1);
    close(pipe[1]);
    std::string output;
    const bool read = ReadUntil(pipe[0], output, 200'000);
    const int extra = ThreadsOf(child) - threads;
    if (!UnderEmulator()) {
      EXPECT_EQ(extra, 0);
    } else {
      EXPECT_LE(extra, 2);
      if (emulatorThreads) {
        EXPECT_EQ(extra, *emulatorThreads);
      }
      emulatorThreads = extra;
    }
    kill(child, SIGTERM);
    close(pipe[0]);
    EXPECT_TRUE(read);
    EXPECT_TRUE(WaitWithDeadline(child, kDeadlineSeconds)) << "the run did not end";
  }
}

TEST_F(KestrixOutputTest, ASignalInsideALineThatIsPartlyOutEndsAtItsEnd) {
  // One line a WAD: the first, 37 MB, is partly out when the signal comes.
  const std::string firstLine = json_->substr(0, json_->find('\n') + 1);
  for (int signalNumber : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signalNumber));
    std::string output;
    std::optional<int> status = RunBrokenOff("--json", signalNumber, output);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signalNumber) << *status;
    EXPECT_TRUE(output == firstLine) << output.size() << " bytes of " << firstLine.size();
  }
}

TEST_F(KestrixOutputTest, ASignalSetAsideAtTheStartStaysSetAside) {
  for (int signalNumber : kEndingSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    std::string output;
    std::optional<int> status = RunBrokenOff("--", signalNumber, output, signalNumber);
    ASSERT_TRUE(status) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(output == *text_) << output.size() << " bytes";
  }
}

TEST_F(KestrixOutputTest, WaitsOnAStandardOutputLeftNonBlocking) {
  std::string output;
  std::optional<int> status = RunBrokenOff("--json", 0, output, 0, true);
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(output == *json_) << output.size() << " bytes";
}

// Runs kestrix on big.wad with standard output on out; gives the wait
// status and what it wrote to standard error.
std::optional<int> RunInto(int out, std::string& error, int setAside, const std::string& dir) {
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = Start({"big.wad"}, dir, out, errPipe[1], setAside);
  close(errPipe[1]);
  ReadUntil(errPipe[0], error, SIZE_MAX);
  close(errPipe[0]);
  return WaitWithDeadline(child, kDeadlineSeconds);
}

TEST_F(KestrixOutputTest, EndsQuietlyWhenTheReaderGoesAway) {
  for (int setAside : {0, SIGPIPE}) {
    SCOPED_TRACE(setAside == 0 ? "SIGPIPE at its default" : "SIGPIPE set aside");
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    close(pipe[0]);
    std::string error;
    std::optional<int> status = RunInto(pipe[1], error, setAside, dir_->path);
    close(pipe[1]);
    ASSERT_TRUE(status) << "the run did not end";
    if (setAside == 0) {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGPIPE) << *status;
    } else {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 141) << *status;
    }
    EXPECT_EQ(error, "");
  }
}

TEST_F(KestrixOutputTest, ReportsOutputThatCannotBeWritten) {
  struct {
    const char* redirection;
    const char* reason;
  } cases[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
      {"<&- >&-", "Bad file descriptor"},
      {"1</dev/null", "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    for (const char* form : {"--", "--json", "--help"}) {
      SCOPED_TRACE(std::string(c.redirection) + " " + form);
      ProcessResult result = RunProcess(InShell(std::string("exec \"$@\" ") + c.redirection,
                                                ProgramCommand({kKestrix, form, "small.wad"})),
                                        In(dir_->path));
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.error, std::string("kestrix: write error: ") + c.reason + "\n");
      EXPECT_EQ(result.exitCode, 2);
    }
  }
}

TEST_F(KestrixOutputTest, NeverWaitsOnAListeningSocket) {
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir_->Path("listening");
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  std::string error;
  std::optional<int> status = RunInto(listening, error, 0, dir_->path);
  close(listening);
  unlink(path.c_str());
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
  EXPECT_EQ(error, "kestrix: write error: Transport endpoint is not connected\n");
}

// A zip whose first member is a small WAD, and whose members after it take
// long to read: 100 WADs of 64 MiB each, deflated, whose directories stand at
// their ends.
std::string SlowArchive() {
  constexpr std::uint32_t kSize = 64 << 20;
  std::string wad = WadHeaderBytes("PWAD", 1, kSize - 16);
  wad.resize(kSize, '\0');
  wad.replace(kSize - 8, 4, "NONE");
  const std::string deflated = DeflateRaw(wad);
  const std::uint32_t crc = Crc32Of(wad);
  std::vector<ZipWriterMember> members = {
      {.name = "first.wad", .data = WadBytes("PWAD", LevelLumps("MAP01"))}};
  for (int i = 0; i < 100; ++i) {
    members.push_back({.name = "slow" + std::to_string(i) + ".wad",
                       .method = 8,
                       .compressed = deflated,
                       .crc = crc,
                       .recordedSize = kSize});
  }
  return WriteZip(members).bytes;
}

// An archive's WADs are written as each is done: the first is read while
// the rest are still being listed, and SIGTERM then ends the run with the
// WADs done so far, in either form, on one job or on two.
TEST(KestrixStreamingTest, WritesEachWadOfAnArchiveAsItIsDone) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("slow.zip"), SlowArchive()));
  const struct {
    std::vector<std::string> arguments;
    std::string first;  // The first WAD's output.
    std::string later;  // A later one's, NN for its number.
  } cases[] = {
      // Two jobs, or one: the members left take seconds to inflate.
      {{"--jobs", "2", "slow.zip"},
       "slow.zip:first.wad: PWAD\n    MAP01\n    1 level\n",
       "slow.zip:slowNN.wad: PWAD\n    no levels\n"},
      {{"--jobs", "1", "--json", "slow.zip"},
       R"({"path": "slow.zip", "member": "first.wad", "type": "PWAD", "levels": [)"
       R"({"name": "MAP01", "format": "doom"}]})"
       "\n",
       R"({"path": "slow.zip", "member": "slowNN.wad", "type": "PWAD", "levels": []})"
       "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    int pipe[2];
    ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = Start(c.arguments, dir.path, pipe[1], -1);
    close(pipe[1]);
    std::string output;
    const bool read = ReadUntil(pipe[0], output, c.first.size());
    // The archive's last members are far from listed yet.
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "kestrix ended before its first WAD was read";
    kill(child, SIGTERM);
    const bool readRest = ReadUntil(pipe[0], output, SIZE_MAX);
    close(pipe[0]);
    const std::optional<int> status = WaitWithDeadline(child, kDeadlineSeconds);
    ASSERT_TRUE(read && readRest && status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    ASSERT_EQ(output.substr(0, c.first.size()), c.first);
    // Then whole WADs, in order, up to where the signal came.
    std::string expected = c.first;
    for (int i = 0; expected.size() < output.size() && i < 100; ++i) {
      std::string later = c.later;
      later.replace(later.find("NN"), 2, std::to_string(i));
      expected += later;
    }
    EXPECT_EQ(output, expected);
    EXPECT_LT(output.size(), c.first.size() + 100 * c.later.size());
  }
}

}  // namespace
