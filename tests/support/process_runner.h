// Runs a program as a separate process, as a user would, and gives back all
// it wrote and how it ended.
#ifndef KESTRIX_TESTS_SUPPORT_PROCESS_RUNNER_H_
#define KESTRIX_TESTS_SUPPORT_PROCESS_RUNNER_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// How to start the process.
struct ProcessOptions {
  std::string input;             // Standard input; the pipe is closed after it.
  std::string workingDirectory;  // Empty: the test's own.
  std::optional<uid_t> userId;   // Run as this user (and its group id below).
  std::optional<gid_t> groupId;
  int timeoutSeconds = 30;  // Then the process is killed and the run fails.
  // A descriptor of the test's as standard input or output, in place of the
  // pipe (input is then empty and output left empty); -1: the pipe.
  int inputDescriptor = -1;
  int outputDescriptor = -1;
};

// What the process left behind.
struct ProcessResult {
  std::string output;  // Standard output, byte for byte.
  std::string error;   // Standard error.
  int exitCode = -1;   // -1 when it did not exit normally.
  int signal = 0;      // The signal that ended it, if one did.
  bool timedOut = false;
};

// The command that starts a program of this build, command[0], with its
// arguments: as it is, or under the emulator when the build is for another
// architecture (the build gives it as KESTRIX_EMULATOR). Every test that runs
// kx2w or kx1w, or a copy of them, starts it through this.
std::vector<std::string> ProgramCommand(std::vector<std::string> command);

// True when ProgramCommand starts the programs under an emulator.
bool UnderEmulator();

// True when a program of this build can start threads where the tests run:
// always natively; under the emulator only when a child that starts one
// ends (qemu-user hangs at a thread's start on some kernels).
bool ThreadsRunHere();

// Why a test that needs threads is skipped when ThreadsRunHere() is false.
inline constexpr const char* kNoThreadsHere =
    "threads do not start under the emulator here (qemu-user hangs at a thread's start on this "
    "kernel); the test runs natively";

// Replaces this process with command[0] and its arguments, for a test that
// forks by itself; ends the process with code 127 when that fails.
[[noreturn]] void ExecCommand(const std::vector<std::string>& command);

// The command line that runs the shell script with command as its "$@", in
// /bin/sh, or in the shell given.
std::vector<std::string> InShell(const std::string& script, const std::vector<std::string>& command,
                                 const std::string& shell = "/bin/sh");

// Gives the signals that end a run (SIGINT, SIGQUIT, SIGHUP, SIGTERM and
// SIGPIPE) back their defaults, whatever a test runner may have set aside;
// for a child before it starts the program.
void RestoreEndingSignals();

// Starts command in directory with standard input on in (-1: /dev/null),
// standard output on out and standard error on err (-1: thrown away), for a
// test that drives the descriptors itself; the signals that end a run at
// their defaults, but setAside (when not 0), which is ignored as nohup or a
// shell's trap '' would leave it. Gives the child's process id.
pid_t StartProcess(const std::vector<std::string>& command, const std::string& directory, int in,
                   int out, int setAside = 0, int err = -1);

// Starts the program at arguments[0] with the arguments and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// Waits for a child that the test started by itself and gives its wait
// status; past the deadline the child is killed and the result is empty.
std::optional<int> WaitWithDeadline(pid_t child, int seconds);

// Waits until the pipe whose read end is readEnd holds all it can take, so
// that its writer, the child, waits to write; false when the child ended
// first or the deadline passed.
bool WaitUntilPipeIsFull(int readEnd, pid_t child, int seconds);

// Waits until the child sleeps in a wait of the system (its state in
// /proc/PID/stat is S), which a program of this project enters only where it
// waits for a descriptor; false when it ended first or the deadline passed.
bool WaitUntilAsleep(pid_t child, int seconds);

// Sets the open file of the descriptor non-blocking, for every process that shares it.
void SetNonBlocking(int descriptor);

// Reads the descriptor to its end, waiting while it has nothing yet, also
// when it is non-blocking.
std::string ReadToEnd(int descriptor);

// A fresh directory that is removed with all it holds when it goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The path of a file in the directory.
  std::string Path(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// The program to run as a user whom permission bits stop, for a test of a
// file or folder the user may not read or write: program itself, or, when
// the test runs as root, a copy of it in dir run as nobody (options set so),
// since the build may lie in a folder that only root may enter (a checkout
// in /root, say). Empty, with the reason in skipReason, when dir lies in a
// folder that other users may not enter.
std::string ProgramForUnprivilegedRun(const std::string& program, const TempDir& dir,
                                      ProcessOptions& options, std::string& skipReason);

#endif  // KESTRIX_TESTS_SUPPORT_PROCESS_RUNNER_H_
