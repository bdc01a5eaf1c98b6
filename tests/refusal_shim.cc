// A library preloaded into a program (LD_PRELOAD) that makes the system
// refuse one call, where fiu-run has no failure point for it or cannot pick
// one call out of many. KESTRIX_REFUSE="CALL:N:ERRNO" refuses the N-th call of
// CALL (read, lseek or close on a file, counting descriptors from 3 on; write
// on standard output) with the error number ERRNO; every other call goes
// through to the C library.

// The shim stands in for lseek and lseek64 each under its own name, so it
// takes the C library's declarations without the 64-bit offsets the build
// asks for, which would make lseek another name of lseek64.
#undef _FILE_OFFSET_BITS

#include <dlfcn.h>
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

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t read(int descriptor, void* bytes, size_t count) {
  static auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
  if (Refuses("read", descriptor > 2)) return -1;
  return next(descriptor, bytes, count);
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
  static auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (Refuses("write", descriptor == 1)) return -1;
  return next(descriptor, bytes, count);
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
