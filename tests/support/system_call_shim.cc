// A library preloaded into a program (LD_PRELOAD) that steps into its system
// calls where the system itself cannot be made to, every other call going
// through to the C library:
// - KESTRIX_REFUSE="CALL:N:ERRNO" makes the system refuse one call, where
//   fiu-run has no failure point for it or cannot pick one call out of many:
//   the N-th call of CALL (read, lseek or close on a file, counting
//   descriptors from 3 on; write on standard output; poll, which counts
//   the calls of ppoll and poll alike, the console's waits), with the error
//   number ERRNO.
// - KESTRIX_SIGNAL_BEFORE_WAIT="SIGNAL:FD" raises the signal once, right
//   before the first read, write, poll or ppoll on descriptor FD: a signal that
//   arrives after the program last looked for one and before it waits.

// The shim stands in for lseek and lseek64 each under its own name, so it
// takes the C library's declarations without the 64-bit offsets the build
// asks for, which would make lseek another name of lseek64.
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

struct Refusal {
  char call[8];
  long callNumber;  // 0: refuse nothing.
  int errorNumber;
  long callsSeen;
};

Refusal& TheRefusal() {
  static Refusal refusal = [] {
    Refusal r{};
    const char* setting = std::getenv("KESTRIX_REFUSE");
    if (setting == nullptr) return r;
    const char* colon = std::strchr(setting, ':');
    if (colon == nullptr || colon - setting >= static_cast<long>(sizeof r.call)) return r;
    std::memcpy(r.call, setting, static_cast<std::size_t>(colon - setting));
    char* rest = nullptr;
    r.callNumber = std::strtol(colon + 1, &rest, 10);
    if (*rest == ':') r.errorNumber = static_cast<int>(std::strtol(rest + 1, nullptr, 10));
    return r;
  }();
  return refusal;
}

// True when this call is the one to refuse; errno is then set.
bool Refuses(const char* call, bool counted) {
  Refusal& refusal = TheRefusal();
  if (!counted || refusal.callNumber == 0 || std::strcmp(refusal.call, call) != 0) return false;
  if (++refusal.callsSeen != refusal.callNumber) return false;
  errno = refusal.errorNumber;
  return true;
}

struct SignalBeforeWait {
  int signalNumber;  // 0: raise nothing.
  int descriptor;
  bool raised;
};

// Raises the signal set, if descriptor is its descriptor and it has not been
// raised yet.
void SignalBefore(int descriptor) {
  static SignalBeforeWait planned = [] {
    SignalBeforeWait s{};
    const char* setting = std::getenv("KESTRIX_SIGNAL_BEFORE_WAIT");
    if (setting == nullptr) return s;
    char* rest = nullptr;
    s.signalNumber = static_cast<int>(std::strtol(setting, &rest, 10));
    if (*rest == ':') s.descriptor = static_cast<int>(std::strtol(rest + 1, nullptr, 10));
    return s;
  }();
  if (planned.signalNumber == 0 || planned.raised || descriptor != planned.descriptor) return;
  planned.raised = true;
  raise(planned.signalNumber);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int descriptor, void* bytes, size_t count) {
  static auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  SignalBefore(descriptor);
  if (Refuses("read", descriptor > 2)) return -1;
  return next(descriptor, bytes, count);
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  SignalBefore(descriptor);
  if (Refuses("write", descriptor == 1)) return -1;
  return next(descriptor, bytes, count);
}

int ppoll(pollfd* descriptors, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  static auto next = Next<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
  for (nfds_t i = 0; i < count; ++i) SignalBefore(descriptors[i].fd);
  if (Refuses("poll", true)) return -1;
  return next(descriptors, count, timeout, mask);
}

int poll(pollfd* descriptors, nfds_t count, int timeout) {
  static auto next = Next<int (*)(pollfd*, nfds_t, int)>("poll");
  for (nfds_t i = 0; i < count; ++i) SignalBefore(descriptors[i].fd);
  if (Refuses("poll", true)) return -1;
  return next(descriptors, count, timeout);
}

off_t lseek(int descriptor, off_t offset, int whence) {
  static auto next = Next<off_t (*)(int, off_t, int)>("lseek");
  if (Refuses("lseek", descriptor > 2)) return -1;
  return next(descriptor, offset, whence);
}

off64_t lseek64(int descriptor, off64_t offset, int whence) {
  static auto next = Next<off64_t (*)(int, off64_t, int)>("lseek64");
  if (Refuses("lseek", descriptor > 2)) return -1;
  return next(descriptor, offset, whence);
}

int close(int descriptor) {
  static auto next = Next<int (*)(int)>("close");
  if (Refuses("close", descriptor > 2)) return -1;
  return next(descriptor);
}

}  // extern "C"
