// The console of a terminal program: standard output for text, standard input
// for the typed line, and the signals by which a user breaks off the run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/terminal.h"

namespace {

// Standard output goes to a file or a pipe in whole blocks of this size, but
// for the last, so that a new file is written at multiples of the block. The
// size and the whole blocks were measured fastest (docs/performance.md).
constexpr std::size_t kOutputBlockSize = 128 * 1024;

// Room past a block for the text that passes its end, which goes out with the
// next block: larger than the output room and than the longest text of the
// programs, so that the buffer holds whole texts only.
constexpr std::size_t kOutputSpillSize = 4 * 1024;

// The signals that break off the run: Ctrl+C, Ctrl+\, a hang-up, and the
// request to end that kill, timeout and service managers send.
constexpr int kBreakOffSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

// The first break-off signal that arrived, or 0. The handler only notes it;
// the console acts on it between its system calls, where the buffer's start
// says exactly what has been written.
volatile sig_atomic_t breakOffSignal;

// Output held back: the texts not yet written, always whole texts, at
// [outputStart, outputEnd). On a terminal it holds one line at most.
char outputBuffer[kOutputBlockSize + kOutputSpillSize];
std::size_t outputStart;
std::size_t outputEnd;
// Whether standard input and output are terminals, taken at the start: a
// terminal that has hung up no longer answers isatty. A terminal is written
// a line at a time.
bool outputIsTerminal;
bool inputIsTerminal;
// True for a pipe, a FIFO or a socket open for writing, whose writes wait on
// a reader until it is ready. Not for a terminal, which waits only while the
// user stops it (Ctrl+S): a wait before each of its lines doubled the time of
// a listing there (docs/performance.md). Not for a descriptor that is closed
// or open for reading only: the write reports it, where a wait never ends.
bool outputMayWait;

// Notes a break-off signal. Installed without SA_RESTART, so that a write or
// read that waits (a full pipe, the prompt) returns and the note is seen.
void NoteBreakOff(int signalNumber) {
  if (breakOffSignal == 0) breakOffSignal = signalNumber;
}

// True when standard input is a terminal that has gone away, after a read of
// it gave got: the read failed with EIO, or read as ended and the terminal
// then refuses to give its settings.
bool InputHasHungUp(ssize_t got) {
  if (!inputIsTerminal) return false;
  termios settings;
  return (got < 0 || tcgetattr(STDIN_FILENO, &settings) != 0) && errno == EIO;
}

// Writes what the buffer holds up to end, waiting while standard output is
// not ready. Gives 0 once all is out, EINTR as soon as a break-off signal is
// noted, or the error number of a write that the system refused.
int WriteHeldOutput(std::size_t end) {
  // Left non-blocking by whoever shares the descriptor, a file waits too.
  bool wait = outputMayWait;
  while (outputStart < end) {
    if (wait) WaitUntilReady(STDOUT_FILENO, true);
    if (breakOffSignal != 0) return EINTR;
    ssize_t written = write(STDOUT_FILENO, outputBuffer + outputStart, end - outputStart);
    if (written >= 0) {
      outputStart += static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    // The terminal has gone away: a hang-up, which the system signals to the
    // session leader alone.
    if (errno == EIO && outputIsTerminal) {
      NoteBreakOff(SIGHUP);
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    wait = true;
  }
  return 0;
}

// Ends a run broken off by a signal: the texts that the buffer holds go out
// (a further signal, or a refusal, while that goes on ends it at once), then
// the process ends with 255, or for SIGTERM as its default action ends it.
[[noreturn]] void EndBrokenOffRun() {
  int signalNumber = breakOffSignal;
  breakOffSignal = 0;
  (void)WriteHeldOutput(outputEnd);
  if (signalNumber == SIGTERM) {
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
  }
  _exit(kBreakOffExitCode);
}

// Writes out the buffer; a write the system refuses ends the run through the
// run-time error report.
void FlushOrEndRun() {
  if (int error = FlushOutput(); error != 0) ReportRunTimeError(error, kConsoleWritePlace);
}

}  // namespace

void StartTerminal() {
  outputIsTerminal = isatty(STDOUT_FILENO) == 1;
  inputIsTerminal = isatty(STDIN_FILENO) == 1;
  struct stat output;
  const int outputFlags = fcntl(STDOUT_FILENO, F_GETFL);
  outputMayWait = !outputIsTerminal && outputFlags >= 0 && (outputFlags & O_ACCMODE) != O_RDONLY &&
                  fstat(STDOUT_FILENO, &output) == 0 && !S_ISREG(output.st_mode);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteBreakOff;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kBreakOffSignals) {
    // A signal that the caller set aside (nohup, trap '', a background job)
    // stays set aside.
    struct sigaction old;
    if (sigaction(signalNumber, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &action, nullptr);
  }
  // SIGPIPE keeps the disposition it came with: by default a reader that has
  // gone ends the run quietly, as it ends any terminal program; set aside, the
  // refused write (EPIPE) is reported like any other.
}

void EndRunIfBrokenOff() {
  if (breakOffSignal != 0) EndBrokenOffRun();
}

void WaitUntilReady(int descriptor, bool forWriting) {
  sigset_t breakOff;
  sigset_t before;
  sigemptyset(&breakOff);
  for (int signalNumber : kBreakOffSignals) sigaddset(&breakOff, signalNumber);
  // Cannot fail with these arguments.
  sigprocmask(SIG_BLOCK, &breakOff, &before);
  // Whatever the wait gives (an error or a hang-up of the descriptor
  // included), the read or write that follows reports it.
  pollfd wanted{descriptor, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
#if KESTRIX_HAVE_PPOLL
  // The signals come through only while ppoll waits.
  if (breakOffSignal == 0) (void)ppoll(&wanted, 1, nullptr, &before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
#else
  // The signals come through from here on, and the wait looks at the note
  // again this often, so that a signal just before it is seen that late.
  constexpr int kNoteLookMilliseconds = 50;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  while (breakOffSignal == 0 && poll(&wanted, 1, kNoteLookMilliseconds) == 0) {
  }
#endif
}

int FlushOutput() {
  int error = WriteHeldOutput(outputEnd);
  EndRunIfBrokenOff();
  outputStart = 0;
  outputEnd = 0;
  return error;
}

namespace {

// Writes the held text up to end and moves what follows it to the start. A
// write the system refuses ends the run through the run-time error report,
// and the text not written is dropped, as FlushOutput drops it.
void WriteHeldPart(std::size_t end) {
  if (int error = WriteHeldOutput(end); error != 0) {
    EndRunIfBrokenOff();
    outputStart = 0;
    outputEnd = 0;
    ReportRunTimeError(error, kConsoleWritePlace);
  }
  std::memmove(outputBuffer, outputBuffer + end, outputEnd - end);
  outputEnd -= end;
  outputStart = 0;
}

// Writes text that does not fit into what is left of the block: into the
// spill area, then the block goes out. A text longer than the spill area (no
// text of the programs is) goes out in parts after what the buffer holds.
// Out of line, as are the other rare paths, so that the common ones stay
// small where they are inlined.
[[gnu::noinline]] void WriteTextThrough(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > kOutputBlockSize + kOutputSpillSize - outputEnd) {
    while (!text.empty()) {
      FlushOrEndRun();
      std::size_t part = text.size() < kOutputBlockSize ? text.size() : kOutputBlockSize;
      std::memcpy(outputBuffer, text.data(), part);
      outputEnd = part;
      text.remove_prefix(part);
    }
    return;
  }
  std::memcpy(outputBuffer + outputEnd, text.data(), text.size());
  outputEnd += text.size();
  WriteHeldPart(kOutputBlockSize);
}

// Writes what the text put into the room leaves to write: on a terminal the
// lines it has ended, in one write, as WriteLineEnd's flush would; then the
// block, once the text has passed its end.
[[gnu::noinline]] void WriteRoomThrough() {
  if (outputIsTerminal) {
    std::size_t ended = outputEnd;
    while (ended > 0 && outputBuffer[ended - 1] != '\n') --ended;
    if (ended > 0) {
      WriteHeldPart(ended);
      // As after the flush: a break-off noted during the write ends the run.
      EndRunIfBrokenOff();
    }
  }
  if (outputEnd > kOutputBlockSize) WriteHeldPart(kOutputBlockSize);
}

}  // namespace

void WriteText(std::string_view text) {
  // The common case, a text that fits into the block, costs one copy.
  if (!text.empty() && text.size() <= kOutputBlockSize - outputEnd) [[likely]] {
    std::memcpy(outputBuffer + outputEnd, text.data(), text.size());
    outputEnd += text.size();
    return;
  }
  WriteTextThrough(text);
}

void WriteLineEnd() {
  WriteText(kLineEnd);
  // A terminal shows each line as it is ended, in one write.
  if (outputIsTerminal) FlushOrEndRun();
}

// Between console operations the text held never passes the end of the block,
// so the spill area is room enough.
static_assert(kOutputRoomSize <= kOutputSpillSize);

char* OutputRoom() { return outputBuffer + outputEnd; }

void WriteRoom(const char* end) {
  outputEnd = static_cast<std::size_t>(end - outputBuffer);
  if (outputEnd > kOutputBlockSize || outputIsTerminal) [[unlikely]]
    WriteRoomThrough();
}

std::size_t ReadLine(char* text, std::size_t maxLength) {
  FlushOrEndRun();
  char line[kTypedLineMaxLength];
  std::size_t kept = 0;
  // One byte at a time, so that nothing after the line end is taken from the
  // input. The end of the input ends the line as a line end does.
  for (;;) {
    // A read that may wait waits first where a break-off cuts the wait short.
    // Input that whoever shares it left non-blocking is read first: such a
    // read cannot wait, and a FIFO that never had a writer reads as ended
    // there, where the wait would hold it forever.
    // Input that is closed or open for writing only is not waited on either:
    // the read reports it.
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK) == 0 && (flags & O_ACCMODE) != O_WRONLY) {
      WaitUntilReady(STDIN_FILENO, false);
    }
    EndRunIfBrokenOff();
    unsigned char c;
    ssize_t got = read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitUntilReady(STDIN_FILENO, false);
      continue;
    }
    // A terminal that has gone away ends the run as a hang-up does.
    if (got <= 0 && InputHasHungUp(got)) NoteBreakOff(SIGHUP);
    EndRunIfBrokenOff();
    if (got < 0) ReportRunTimeError(errno, kConsoleReadPlace);
    if (got == 0 || c == '\n') break;
    if (c < 0x20) continue;
    if (kept < kTypedLineMaxLength) line[kept++] = static_cast<char>(c);
  }
  // A terminal echoes what is typed; other input is echoed here, so that the
  // output reads as the screen would show it.
  if (!inputIsTerminal) {
    WriteText({line, kept});
    WriteLineEnd();
  }
  std::size_t length = kept < maxLength ? kept : maxLength;
  std::memcpy(text, line, length);
  return length;
}
