// The console of a terminal program: standard output for text, standard input
// for the typed line, and the signals by which a user breaks off the run.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/terminal.h"

namespace {

constexpr std::size_t kOutputBufferSize = 32 * 1024;

// The longest typed line that the console keeps, as the window's line editor.
constexpr std::size_t kTypedLineMaxLength = 126;

constexpr int kBreakOffExitCode = 255;

// Output held back while standard output is not a terminal. The signal
// handler writes out [outputStart, outputEnd), so both move only forward
// until the whole buffer is out.
char outputBuffer[kOutputBufferSize];
std::atomic<std::size_t> outputStart;
std::atomic<std::size_t> outputEnd;
bool outputIsTerminal;
// The room of outputBuffer that WriteText may fill at once: none when standard
// output is a terminal, where each text is written as it comes.
std::size_t outputRoom;

// True, after waiting, when a call on a descriptor left non-blocking (by
// whoever shares it) would have blocked: the call is to be made again.
bool WaitedUntilReady(int descriptor, short events) {
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready{descriptor, events, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
  return true;
}

// Writes all of [text, text + length) to standard output. Gives 0 or errno.
int WriteAll(const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, text, length);
    if (written < 0) {
      if (errno == EINTR || WaitedUntilReady(STDOUT_FILENO, POLLOUT)) continue;
      return errno;
    }
    text += written;
    length -= static_cast<std::size_t>(written);
  }
  return 0;
}

void WriteOrEndRun(const char* text, std::size_t length) {
  if (int error = WriteAll(text, length); error != 0) ReportRunTimeError(error, kConsoleWritePlace);
}

// Ctrl+C, Ctrl+\ and a hang-up end the run; what was written stays.
void BreakOff(int) {
  std::size_t start = outputStart.load(std::memory_order_relaxed);
  std::size_t end = outputEnd.load(std::memory_order_acquire);
  if (end > start) (void)!write(STDOUT_FILENO, outputBuffer + start, end - start);
  _exit(kBreakOffExitCode);
}

}  // namespace

void StartTerminal() {
  outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  outputRoom = outputIsTerminal ? 0 : kOutputBufferSize;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = BreakOff;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGQUIT, SIGHUP}) sigaction(signalNumber, &action, nullptr);
  // A closed pipe shows as a failed write, reported like any other.
  signal(SIGPIPE, SIG_IGN);
}

int FlushOutput() {
  std::size_t start = outputStart.load(std::memory_order_relaxed);
  std::size_t end = outputEnd.load(std::memory_order_relaxed);
  int error = 0;
  while (start < end) {
    ssize_t written = write(STDOUT_FILENO, outputBuffer + start, end - start);
    if (written < 0) {
      if (errno == EINTR || WaitedUntilReady(STDOUT_FILENO, POLLOUT)) continue;
      error = errno;
      break;
    }
    start += static_cast<std::size_t>(written);
    outputStart.store(start, std::memory_order_relaxed);
  }
  outputEnd.store(0, std::memory_order_relaxed);
  outputStart.store(0, std::memory_order_relaxed);
  return error;
}

namespace {

// Writes text that goes to a terminal, or that does not fit into what is left
// of the buffer. Out of line, so that WriteText's common case stays small
// enough to be inlined where the report writes its names.
[[gnu::noinline]] void WriteTextThrough(std::string_view text) {
  if (outputIsTerminal) {
    WriteOrEndRun(text.data(), text.size());
    return;
  }
  while (!text.empty()) {
    if (outputEnd.load(std::memory_order_relaxed) == kOutputBufferSize) {
      if (int error = FlushOutput(); error != 0) ReportRunTimeError(error, kConsoleWritePlace);
    }
    std::size_t end = outputEnd.load(std::memory_order_relaxed);
    std::size_t room = kOutputBufferSize - end;
    std::size_t part = text.size() < room ? text.size() : room;
    std::memcpy(outputBuffer + end, text.data(), part);
    outputEnd.store(end + part, std::memory_order_release);
    text.remove_prefix(part);
  }
}

}  // namespace

void WriteText(std::string_view text) {
  // The common case, a text that fits into the buffer, costs one copy.
  std::size_t end = outputEnd.load(std::memory_order_relaxed);
  if (!text.empty() && text.size() <= outputRoom - end) [[likely]] {
    std::memcpy(outputBuffer + end, text.data(), text.size());
    outputEnd.store(end + text.size(), std::memory_order_release);
    return;
  }
  WriteTextThrough(text);
}

void WriteLineEnd() { WriteText("\r\n"); }

std::size_t ReadLine(char* text, std::size_t maxLength) {
  if (int error = FlushOutput(); error != 0) ReportRunTimeError(error, kConsoleWritePlace);
  char line[kTypedLineMaxLength];
  std::size_t kept = 0;
  // One byte at a time, so that nothing after the line end is taken from the input.
  for (;;) {
    unsigned char c;
    ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && (errno == EINTR || WaitedUntilReady(STDIN_FILENO, POLLIN))) continue;
    if (got != 1 || c == '\n') break;
    if (c < 0x20) continue;
    if (kept < kTypedLineMaxLength) line[kept++] = static_cast<char>(c);
  }
  // A terminal echoes what is typed; other input is echoed here, so that the
  // output reads as the screen would show it.
  if (isatty(STDIN_FILENO) != 1) {
    WriteText({line, kept});
    WriteLineEnd();
  }
  std::size_t length = kept < maxLength ? kept : maxLength;
  std::memcpy(text, line, length);
  return length;
}
