// Runs a command with the project's system call shim preloaded
// (tests/support/system_call_shim.cc); a test that uses it is built with
// SYSTEM_CALL_SHIM_PATH.
#ifndef KESTRIX_TESTS_SUPPORT_SYSTEM_CALL_SHIM_H_
#define KESTRIX_TESTS_SUPPORT_SYSTEM_CALL_SHIM_H_

#include <string>
#include <vector>

// The command line that runs command with the shim and its setting (for
// example "KESTRIX_REFUSE=read:2:5"), and an AddressSanitizer runtime, if
// any, not upset about coming second.
inline std::vector<std::string> WithShim(const std::string& setting,
                                         const std::vector<std::string>& command) {
  std::vector<std::string> line{"/usr/bin/env", "ASAN_OPTIONS=verify_asan_link_order=0",
                                "LD_PRELOAD=" SYSTEM_CALL_SHIM_PATH, setting};
  line.insert(line.end(), command.begin(), command.end());
  return line;
}

#endif  // KESTRIX_TESTS_SUPPORT_SYSTEM_CALL_SHIM_H_
