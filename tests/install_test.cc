// `cmake --install` into a fresh prefix: the files it puts there, and the
// installed programs run on the example WADs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/packaging_support.h"
#include "tests/support/process_runner.h"
#include "tools/file_bytes.h"

namespace {

class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = new TempDir;
    installRun =
        new ProcessResult(RunProcess({kCmake, "--install", kBuildDir, "--prefix", prefix->path}));
  }
  static void TearDownTestSuite() {
    delete installRun;
    delete prefix;
  }
  void SetUp() override {
    ASSERT_EQ(installRun->exitCode, 0) << installRun->output << installRun->error;
  }
  static TempDir* prefix;
  static ProcessResult* installRun;
};

TempDir* InstallTest::prefix;
ProcessResult* InstallTest::installRun;

TEST_F(InstallTest, InstallsTheProgramsTheirManualPagesAndTheDocsOnly) {
  EXPECT_EQ(RegularFilesUnder(prefix->path),
            (std::vector<std::string>{"bin/kx1w", "bin/kx2w", "share/doc/kestrix/LICENSE",
                                      "share/doc/kestrix/README.md", "share/man/man1/kx1w.1",
                                      "share/man/man1/kx2w.1"}));
  for (const char* doc : {"README.md", "LICENSE"}) {
    EXPECT_EQ(ReadFileBytes(prefix->Path("share/doc/kestrix/") + doc),
              ReadFileBytes(kSourceDir + "/" + doc))
        << doc;
  }
  for (const char* page : {"kx2w.1", "kx1w.1"}) {
    std::string installed = ReadFileBytes(prefix->Path("share/man/man1/") + page);
    EXPECT_EQ(installed, ReadFileBytes(kManDir + "/" + page)) << page;
    EXPECT_NE(installed.find("\"Kestrix " + kVersion + "\""), std::string::npos) << page;
  }
}

struct InstalledRun {
  const char* program;
  const char* argument;
  std::string output;
  int exitCode;
};

TEST_F(InstallTest, InstalledProgramsListTheExampleWads) {
  const InstalledRun runs[] = {
      {"kx2w", "MAPDEMO", kMapDemoListing, 0},
      {"kx1w", "EPIDEMO", kEpiDemoListing, 0},
      {"kx2w", "EPIDEMO.WAD", kNoLevels, 0},
      {"kx1w", "MAPDEMO.WAD", kNoLevels, 0},
      {"kx2w", "/?", kKx2wHelp, 1},
  };
  for (const InstalledRun& run : runs) {
    SCOPED_TRACE(std::string(run.program) + " " + run.argument);
    ProcessOptions options;
    options.workingDirectory = kExamplesDir;
    ProcessResult result =
        RunProcess(ProgramCommand({prefix->Path("bin/") + run.program, run.argument}), options);
    EXPECT_EQ(result.output, run.output);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.exitCode, run.exitCode);
  }
}

}  // namespace
