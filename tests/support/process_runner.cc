#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

void SetNonBlocking(int descriptor) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

std::string ReadToEnd(int descriptor) {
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

void RestoreEndingSignals() {
  for (int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE}) signal(s, SIG_DFL);
}

std::vector<std::string> InShell(const std::string& script, const std::vector<std::string>& command,
                                 const std::string& shell) {
  std::vector<std::string> line{shell, "-c", script, "sh"};
  line.insert(line.end(), command.begin(), command.end());
  return line;
}

namespace {

[[noreturn]] void StartChild(const std::vector<std::string>& arguments,
                             const ProcessOptions& options, int in, int out, int err) {
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
  if (options.groupId && (setgroups(0, nullptr), setgid(*options.groupId)) != 0) _exit(126);
  if (options.userId && setuid(*options.userId) != 0) _exit(126);
  RestoreEndingSignals();
  ExecCommand(arguments);
}

}  // namespace

std::vector<std::string> ProgramCommand(std::vector<std::string> command) {
  // The emulator's words, separated by blanks; empty for a native build.
  std::istringstream emulator(KESTRIX_EMULATOR);
  std::vector<std::string> words{std::istream_iterator<std::string>(emulator), {}};
  command.insert(command.begin(), words.begin(), words.end());
  return command;
}

bool UnderEmulator() { return KESTRIX_EMULATOR[0] != '\0'; }

bool ThreadsRunHere() {
  static const bool run = [] {
    if (!UnderEmulator()) return true;
    // This test program runs under the emulator too: a child of it tries.
    const pid_t child = fork();
    if (child == 0) {
      std::thread([] {}).join();
      _exit(0);
    }
    std::optional<int> status = WaitWithDeadline(child, 5);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }();
  return run;
}

void ExecCommand(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

pid_t StartProcess(const std::vector<std::string>& command, const std::string& directory, int in,
                   int out, int setAside, int err) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(in >= 0 ? in : null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err >= 0 ? err : null, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    RestoreEndingSignals();
    if (setAside != 0) signal(setAside, SIG_IGN);
    ExecCommand(command);
  }
  return child;
}

ProcessResult RunProcess(const std::vector<std::string>& arguments, const ProcessOptions& options) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    StartChild(arguments, options, options.inputDescriptor >= 0 ? options.inputDescriptor : in[0],
               options.outputDescriptor >= 0 ? options.outputDescriptor : out[1], err[1]);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  SetNonBlocking(in[1]);
  SetNonBlocking(out[0]);
  SetNonBlocking(err[0]);
  int openOutputs = 2;
  if (options.outputDescriptor >= 0) {
    close(out[0]);
    out[0] = -1;
    --openOutputs;
  }

  ProcessResult result;
  std::size_t inputSent = 0;
  int inputPipe = in[1];
  if (options.input.empty()) {
    close(inputPipe);
    inputPipe = -1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  while (openOutputs > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inputPipe, POLLOUT, 0}};
    if (poll(fds, inputPipe >= 0 ? 3 : 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[65536];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? result.output : result.error).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EAGAIN) {
        close(fds[i].fd);
        (i == 0 ? out[0] : err[0]) = -1;
        --openOutputs;
      }
    }
    if (inputPipe >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t sent =
          write(inputPipe, options.input.data() + inputSent, options.input.size() - inputSent);
      if (sent > 0) inputSent += static_cast<std::size_t>(sent);
      if (sent < 0 && errno != EAGAIN) inputSent = options.input.size();
      if (inputSent == options.input.size()) {
        close(inputPipe);
        inputPipe = -1;
      }
    }
  }
  for (int descriptor : {out[0], err[0], inputPipe}) {
    if (descriptor >= 0) close(descriptor);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::optional<int> WaitWithDeadline(pid_t child, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    usleep(1000);
  }
  return status;
}

bool WaitUntilPipeIsFull(int readEnd, pid_t child, int seconds) {
  const int capacity = fcntl(readEnd, F_GETPIPE_SZ);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int held = 0;
    if (capacity > 0 && ioctl(readEnd, FIONREAD, &held) == 0 && held >= capacity) return true;
    // Not reaped, so that the caller still waits for it.
    siginfo_t info{};
    const bool ended =
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != 0;
    if (ended || std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
}

bool WaitUntilAsleep(pid_t child, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const std::string statPath = "/proc/" + std::to_string(child) + "/stat";
  while (std::chrono::steady_clock::now() < deadline) {
    // "PID (NAME) STATE ...": the state follows the last parenthesis.
    std::ifstream stat(statPath);
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
    const char state = line[nameEnd + 2];
    if (state == 'S') return true;
    if (state == 'Z' || state == 'X') return false;
    usleep(1000);
  }
  return false;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrix-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

namespace {

// The first folder on the way to path that other users may not enter, or "".
std::string FirstPrivateFolder(const std::filesystem::path& path) {
  for (std::filesystem::path folder = path;; folder = folder.parent_path()) {
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return folder;
    if (folder == folder.parent_path()) return "";
  }
}

}  // namespace

std::string ProgramForUnprivilegedRun(const std::string& program, const TempDir& dir,
                                      ProcessOptions& options, std::string& skipReason) {
  if (geteuid() != 0) return program;
  const std::string privateFolder = FirstPrivateFolder(dir.path);
  if (!privateFolder.empty()) {
    skipReason = "the test's folder lies in " + privateFolder +
                 ", which other users may not enter; set TMPDIR to a folder they may";
    return "";
  }
  const std::string copy = dir.Path(std::filesystem::path(program).filename().string());
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(copy, std::filesystem::perms(0755));
  options.userId = 65534;
  options.groupId = 65534;
  return copy;
}
