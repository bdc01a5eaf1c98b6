// A directory of ten million entries lists in full under a limit of 64 MiB of
// address space: memory does not grow with the directory or the listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/address_sanitizer.h"
#include "tests/support/big_wad.h"
#include "tests/support/process_runner.h"

namespace {

TEST(BoundedMemoryTest, TenMillionEntriesListUnder64MiB) {
#ifdef KESTRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                  "memory, so no program built with it starts under ulimit -v";
#endif
  if (UnderEmulator()) {
    GTEST_SKIP() << "the emulator reserves 128 MiB for its translated code, so it cannot "
                    "start under ulimit -v 65536";
  }
  const std::string bigWad = BigWadPath();
  ProcessOptions options;
  options.timeoutSeconds = 120;
  ProcessResult result = RunProcess(
      InShell("ulimit -v 65536; exec \"$@\"", ProgramCommand({KX2W_PATH, bigWad})), options);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitCode, 0);
  const std::int64_t lines = std::count(result.output.begin(), result.output.end(), '\n');
  EXPECT_EQ(lines, 1 + (kBigWadLevels + 8) / 9);
  EXPECT_TRUE(
      result.output.starts_with("The following level(s) were found in this IWAD wad:\r\n"
                                "    MAP01 MAP02 MAP03 "));
  EXPECT_TRUE(result.output.ends_with(" \r\n"));
}

}  // namespace
