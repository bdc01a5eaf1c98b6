// `cmake --install` into a fresh prefix: the files it puts there, and the
// installed programs run on the example WADs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/packaging_support.h"
#include "tests/support/process_runner.h"
#include "tests/support/tested_programs.h"
#include "tools/file_bytes.h"

namespace {

// Installs once for the whole suite, and the tests then only read the tree that results. The
// static prefix and installRun carry the temporary directory and the outcome of that install from
// one test to the next. SetUp checks the exit code ahead of each test, so a failed install shows
// what cmake printed instead of a list of absent files.
class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Made first, since the install command on the next line takes its path.
    prefix = new TempDir;
    installRun =
        new ProcessResult(RunProcess({kCmake, "--install", kBuildDir, "--prefix", prefix->path}));
  }
  static void TearDownTestSuite() {
    delete installRun;
    delete prefix;
  }
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test's body.
    ASSERT_EQ(installRun->exitCode, 0) << installRun->output << installRun->error;
  }
  static TempDir* prefix;
  static ProcessResult* installRun;
};

TempDir* InstallTest::prefix;
ProcessResult* InstallTest::installRun;

TEST_F(InstallTest, InstallsTheProgramsTheirManualPagesAndTheDocsOnly) {
  std::vector<std::string> expected{"share/doc/kestrix/LICENSE", "share/doc/kestrix/README.md"};
  for (const InstalledProgram& program : kInstalledPrograms) {
    expected.push_back("bin/" + std::string(program.name));
    expected.push_back("share/man/man1/" + std::string(ManPageName(program)));
  }
  std::sort(expected.begin(), expected.end());
  // Whole lists are compared, so a stray extra file fails as surely as one left out; expected is
  // sorted because the loop mixes bin and share paths.
  EXPECT_EQ(RegularFilesUnder(prefix->path), expected);
  for (const char* doc : {"README.md", "LICENSE"}) {
    EXPECT_EQ(ReadFileBytes(prefix->Path("share/doc/kestrix/") + doc),
              ReadFileBytes(kSourceDir + "/" + doc))
        << doc;
  }
  for (const InstalledProgram& program : kInstalledPrograms) {
    const std::string page(ManPageName(program));
    std::string installed = ReadFileBytes(prefix->Path("share/man/man1/") + page);
    EXPECT_EQ(installed, ReadFileBytes(std::string(program.manPage))) << page;
    // Equality with the source page alone would not notice a version there that differs from
    // kVersion.
    EXPECT_NE(installed.find("\"Kestrix " + kVersion + "\""), std::string::npos) << page;
  }
}

// Standard error needs no field: it must be empty in every run, the help screen's included.
struct InstalledRun {
  std::string program;
  std::string argument;
  std::string output;
  int exitCode;
};

// Each level finder lists its example WAD, finds no level in those of
// another pattern, and shows its help screen.
TEST_F(InstallTest, InstalledProgramsListTheExampleWads) {
  std::vector<InstalledRun> runs;
  for (const TestedLevelFinder& program : kTestedLevelFinders) {
    const std::string name(program.name);
    runs.push_back({name, std::string(program.demo), std::string(program.demoListing), 0});
    for (const TestedLevelFinder& other : kTestedLevelFinders) {
      if (other.name == program.name) continue;
      // Finding no level still exits with 0; only the help run expects 1.
      const bool samePattern = other.variant.levelPattern == program.variant.levelPattern;
      runs.push_back({name, std::string(other.demo) + ".WAD",
                      samePattern ? std::string(other.demoListing) : kNoLevels, 0});
    }
    runs.push_back({name, "/?", HelpScreen(program.variant), 1});
  }
  for (const InstalledRun& run : runs) {
    SCOPED_TRACE(run.program + " " + run.argument);
    ProcessOptions options;
    // The example WADs are named without a directory, so they are looked up here.
    options.workingDirectory = kExamplesDir;
    ProcessResult result =
        RunProcess(ProgramCommand({prefix->Path("bin/") + run.program, run.argument}), options);
    EXPECT_EQ(result.output, run.output);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.exitCode, run.exitCode);
  }
}

}  // namespace
