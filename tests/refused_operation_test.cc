// A read, the seek, the close or a console write that the system refuses ends
// the run through the run-time error report, with the system's error number
// as exit code and the place of the operation; what was written before
// stays. The refusals come from fiu-run's failure points in the C library
// where it has them, and from the project's own preloaded shim elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tests/support/system_call_shim.h"
#include "tools/wad_builder.h"

namespace {

// So few levels that the listing leaves the program in one write at the end.
const std::string kSmallWad = LevelsWad(3);
// The same levels with the directory 2 MiB on, past any read-ahead of the header.
const std::string kFarWad = [] {
  std::string bytes = LevelsWad(3);
  const std::uint32_t gap = 2 << 20;
  return WadHeaderBytes("IWAD", 3, 12 + gap) + std::string(gap, '\xAA') + bytes.substr(12);
}();
// So many levels (3.2 MB of directory, 1.3 MB of listing) that the directory
// takes several reads and the listing several writes.
const std::string kLargeWad = LevelsWad(200000);

// fiu-run preloads its libraries of this machine, which a program of another
// architecture, started through the emulator, cannot load.
const char* const kFiuUnderEmulator =
    "fiu-run's preloaded libraries are this machine's; a program under the emulator cannot "
    "load them";

std::vector<std::string> WithFiu(const std::string& failurePoint, int errorNumber,
                                 std::vector<std::string> command) {
  std::vector<std::string> line{
      "/usr/bin/env",
      "ASAN_OPTIONS=verify_asan_link_order=0",
      "/usr/bin/fiu-run",
      "-x",
      "-f",
      "",
      "-c",
      "enable name=" + failurePoint + ",failinfo=" + std::to_string(errorNumber)};
  line.insert(line.end(), command.begin(), command.end());
  return line;
}

struct RefusalCase {
  const char* what;
  bool withFiu;         // Else the project's shim.
  std::string refusal;  // A fiu failure point, or the shim's setting.
  int errorNumber;
  const std::string* wad;
  std::string_view place;  // In the run-time error report.
  // How much of the full listing stays on standard output.
  enum { kNothing, kAll, kSome } written;
};

const RefusalCase kRefusalCases[] = {
    {"read of the header (fiu)", true, "posix/io/rw/read", 5, &kSmallWad, places::kReadHeader,
     RefusalCase::kNothing},
    {"close of the WAD (fiu)", true, "posix/io/oc/close", 5, &kSmallWad, places::kCloseWad,
     RefusalCase::kAll},
    {"close of a large WAD (fiu)", true, "posix/io/oc/close", 4, &kLargeWad, places::kCloseWad,
     RefusalCase::kAll},
    {"seek to the directory", false, "lseek:1:29", 29, &kSmallWad, places::kSeekDirectory,
     RefusalCase::kNothing},
    {"read of the first entries", false, "read:2:5", 5, &kFarWad, places::kReadEntry,
     RefusalCase::kNothing},
    {"read of later entries", false, "read:3:74", 74, &kLargeWad, places::kReadEntry,
     RefusalCase::kSome},
    {"close, alone", false, "close:1:5", 5, &kLargeWad, places::kCloseWad, RefusalCase::kAll},
    {"first console write", false, "write:1:5", 5, &kSmallWad, places::kConsoleWrite,
     RefusalCase::kNothing},
    {"a later console write", false, "write:2:28", 28, &kLargeWad, places::kConsoleWrite,
     RefusalCase::kSome},
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

// The length of the longest common start of two texts, to show where a long
// output goes wrong without printing all of it.
std::size_t SameStart(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at;
}

class RefusedOperationTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedOperationTest, EndsThroughTheRunTimeErrorReport) {
  const RefusalCase& c = GetParam();
  if (c.withFiu && access("/usr/bin/fiu-run", X_OK) != 0) {
    GTEST_SKIP() << "fiu-run is not installed (Debian's fiu-utils)";
  }
  if (c.withFiu && UnderEmulator()) GTEST_SKIP() << kFiuUnderEmulator;
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("TEST.WAD"), *c.wad));
  const std::vector<std::string> command = ProgramCommand({KX2W_PATH, "TEST.WAD"});
  ProcessOptions options;
  options.workingDirectory = dir.path;
  ProcessResult result = RunProcess(c.withFiu ? WithFiu(c.refusal, c.errorNumber, command)
                                              : WithShim("KESTRIX_REFUSE=" + c.refusal, command),
                                    options);
  const std::string listing = ModelListing("TEST.WAD", *c.wad, LevelPattern::MapNumber).output;
  EXPECT_EQ(result.error, RunTimeErrorReport(c.errorNumber, c.place));
  EXPECT_EQ(result.exitCode, c.errorNumber);
  switch (c.written) {
    case RefusalCase::kNothing:
      EXPECT_EQ(result.output, "");
      break;
    case RefusalCase::kAll:
      EXPECT_EQ(SameStart(result.output, listing), listing.size());
      EXPECT_EQ(result.output.size(), listing.size());
      break;
    case RefusalCase::kSome:
      // The listing's first part: what went out before the refusal.
      EXPECT_GT(result.output.size(), 1000u);
      EXPECT_LT(result.output.size(), listing.size());
      EXPECT_EQ(SameStart(result.output, listing), result.output.size());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedOperationTest, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// With every write refused, the report cannot reach standard error either;
// the exit code still tells that the listing was not written.
TEST(RefusedOperationTest, AllWritesRefusedStillEndWithTheErrorNumber) {
  if (access("/usr/bin/fiu-run", X_OK) != 0) {
    GTEST_SKIP() << "fiu-run is not installed (Debian's fiu-utils)";
  }
  if (UnderEmulator()) GTEST_SKIP() << kFiuUnderEmulator;
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("TEST.WAD"), kSmallWad));
  ProcessOptions options;
  options.workingDirectory = dir.path;
  ProcessResult result = RunProcess(
      WithFiu("posix/io/rw/write", 28, ProgramCommand({KX2W_PATH, "TEST.WAD"})), options);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitCode, 28);
}

}  // namespace

namespace {

// Refusals that the system makes of its own accord: no seek on a pipe, and
// no read of a process's memory at address 0.
TEST(RefusedOperationTest, SystemRefusalsEndWithTheSystemsErrorNumber) {
  struct {
    const char* what;
    const char* script;  // The shell script that starts kx2w with the name, if not the test.
    const char* name;
    std::string error;
    int exitCode;
  } cases[] = {
      {"the seek on a pipe", "cat TEST.WAD | exec \"$@\"", "/dev/stdin",
       RunTimeErrorReport(29, places::kSeekDirectory), 29},
      {"a read of /proc/self/mem", nullptr, "/proc/self/mem",
       RunTimeErrorReport(5, places::kReadHeader), 5},
  };
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("TEST.WAD"), kSmallWad));
  ProcessOptions options;
  options.workingDirectory = dir.path;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> command = ProgramCommand({KX2W_PATH, c.name});
    if (c.script != nullptr) command = InShell(c.script, command);
    ProcessResult result = RunProcess(command, options);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

}  // namespace
