// The programs as a user runs them: as processes on WAD files made here, with
// standard output, standard error and the exit code compared exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tests/support/tested_programs.h"
#include "tools/wad_builder.h"

namespace {

const std::string kKx2w = KX2W_PATH;
const std::string kKx1w = KX1W_PATH;

// Each test runs the programs inside a directory of its own.
class ProgramTest : public testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(dir_.Path(name), bytes)) << name;
  }
  ProcessResult Run(const std::string& program, const std::vector<std::string>& arguments,
                    ProcessOptions options = {}) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    options.workingDirectory = dir_.path;
    return RunProcess(ProgramCommand(command), options);
  }
  TempDir dir_;
};

ProcessOptions Typed(const std::string& input) {
  ProcessOptions options;
  options.input = input;
  return options;
}

void ExpectRun(const ProcessResult& result, const std::string& output, const std::string& error,
               int exitCode) {
  EXPECT_EQ(result.output, output);
  EXPECT_EQ(result.error, error);
  EXPECT_EQ(result.exitCode, exitCode);
  EXPECT_FALSE(result.timedOut);
}

std::vector<std::string> MapNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(MapMarker(i));
  return names;
}

TEST_F(ProgramTest, ListsNineNamesToALine) {
  struct {
    int levels;
    std::string lines;
  } cases[] = {
      {1, "    MAP01 \r\n"},
      {9, "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n"},
      {10,
       "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n"
       "    MAP10 \r\n"},
      {18,
       "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n"
       "    MAP10 MAP11 MAP12 MAP13 MAP14 MAP15 MAP16 MAP17 MAP18 \r\n"},
      {19,
       "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n"
       "    MAP10 MAP11 MAP12 MAP13 MAP14 MAP15 MAP16 MAP17 MAP18 \r\n"
       "    MAP19 \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    // Other lumps between the levels leave no trace in the layout.
    std::vector<std::string> names{"PLAYPAL"};
    for (const std::string& level : MapNames(c.levels)) {
      for (const std::string& lump : LevelLumps(level)) names.push_back(lump);
    }
    Write("LEVELS.WAD", WadBytes("IWAD", names));
    ExpectRun(Run(kKx2w, {"LEVELS"}), kIwadHeading + c.lines, "", 0);
  }
}

// More levels than a 16-bit count holds, and more output than one buffer.
TEST_F(ProgramTest, WritesTheHeadingOnceForAnyNumberOfLevels) {
  const std::string wad = LevelsWad(70000);
  Write("MANY.WAD", wad);
  const std::string listing = ModelListing("MANY", wad, LevelPattern::MapNumber).output;
  ExpectRun(Run(kKx2w, {"MANY"}), listing, "", 0);
}

TEST_F(ProgramTest, ListsTheNamesOfEachProgramsPattern) {
  const std::vector<std::string> names{"MAP03",
                                       "MAP01",
                                       "map01",
                                       "mAp07",
                                       "MAP10",
                                       "MAP20",
                                       "MAP30",
                                       "MAP99",
                                       "MAP00",
                                       "MAP1",
                                       "MAP100",
                                       "MAP01ABC",
                                       std::string("MAP02\0AB", 8),
                                       "MAP01",
                                       "E1M1",
                                       "e1m1",
                                       "E0M1",
                                       "E1M0",
                                       "E1M10",
                                       "E10M1",
                                       "E9M9",
                                       std::string("E2M2\0\xff\xff\xff", 8),
                                       std::string("\0MAP05", 6),
                                       "THINGS"};
  Write("MIXED.WAD", WadBytes("PWAD", names));
  ExpectRun(Run(kKx2w, {"MIXED.WAD"}),
            kPwadHeading +
                "    MAP03 MAP01 map01 mAp07 MAP10 MAP20 MAP30 MAP99 MAP02 \r\n"
                "    MAP01 \r\n",
            "", 0);
  ExpectRun(Run(kKx1w, {"MIXED.WAD"}), kPwadHeading + "    E1M1 e1m1 E9M9 E2M2 \r\n", "", 0);
}

TEST_F(ProgramTest, EachProgramFindsNoLevelsOfTheOthersGame) {
  Write("DOOM2.WAD", WadBytes("IWAD", LevelLumps("MAP01")));
  Write("DOOM.WAD", WadBytes("IWAD", LevelLumps("E1M1")));
  ExpectRun(Run(kKx1w, {"DOOM2"}), kNoLevels, "", 0);
  ExpectRun(Run(kKx2w, {"DOOM"}), kNoLevels, "", 0);
}

TEST_F(ProgramTest, HandlesEveryHeaderAndDirectory) {
  const std::string threeLevels = DirectoryEntryBytes("MAP01") + DirectoryEntryBytes("THINGS") +
                                  DirectoryEntryBytes("MAP02") + DirectoryEntryBytes("MAP03");
  struct {
    const char* what;
    std::string bytes;
    std::string output;
    std::string error;
    int exitCode;
  } cases[] = {
      {"empty file", "", "", RunTimeErrorReport(100, places::kReadHeader), 100},
      {"11 bytes", WadHeaderBytes("PWAD", 0, 12).substr(0, 11), "",
       RunTimeErrorReport(100, places::kReadHeader), 100},
      {"header alone, no entries, any offset", WadHeaderBytes("PWAD", 0, 0xffffffff), kNoLevels, "",
       0},
      {"header alone, one entry", WadHeaderBytes("IWAD", 1, 12), "",
       RunTimeErrorReport(100, places::kReadEntry), 100},
      {"lower-case identification", WadHeaderBytes("iwad", 0, 12), NotInWadFormat("BAD"), "", 2},
      {"NUL in identification", WadHeaderBytes(std::string("IWA\0", 4), 0, 12),
       NotInWadFormat("BAD"), "", 2},
      {"other identification", WadHeaderBytes("WAD2", 0, 12), NotInWadFormat("BAD"), "", 2},
      {"negative count", WadHeaderBytes("IWAD", -1, 12) + threeLevels, kNoLevels, "", 0},
      {"lowest count", WadHeaderBytes("IWAD", INT32_MIN, 12) + threeLevels, kNoLevels, "", 0},
      {"count larger than the directory", WadHeaderBytes("IWAD", 10, 12) + threeLevels,
       kIwadHeading + "    MAP01 MAP02 MAP03 ", RunTimeErrorReport(100, places::kReadEntry), 100},
      {"directory cut inside an entry",
       WadHeaderBytes("IWAD", 5, 12) + threeLevels + DirectoryEntryBytes("MAP04").substr(0, 15),
       kIwadHeading + "    MAP01 MAP02 MAP03 ", RunTimeErrorReport(100, places::kReadEntry), 100},
      {"directory past the end", WadHeaderBytes("IWAD", 1, 4096) + threeLevels, "",
       RunTimeErrorReport(100, places::kReadEntry), 100},
      {"no entries past the end", WadHeaderBytes("IWAD", 0, 4096) + threeLevels, kNoLevels, "", 0},
      {"offset with the top bit set", WadHeaderBytes("IWAD", 1, 0x80000010) + threeLevels, "",
       RunTimeErrorReport(100, places::kReadEntry), 100},
      {"no entries at an offset with the top bit set",
       WadHeaderBytes("IWAD", 0, 0x80000010) + threeLevels, kNoLevels, "", 0},
      {"directory after lump data",
       WadHeaderBytes("PWAD", 2, 20) + "DATADATA" + DirectoryEntryBytes("MAP07", 12, 8) +
           DirectoryEntryBytes("MAP08", 0xffffffff, 0xffffffff),
       kPwadHeading + "    MAP07 MAP08 \r\n", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write("BAD", c.bytes);
    ExpectRun(Run(kKx2w, {"BAD"}), c.output, c.error, c.exitCode);
  }
}

// The name as given, then with ".WAD", then with ".wad": each file holds a
// level of each game of its own, to tell which was listed. On a file system
// that tells cases apart, the lower-case extension is tried after the
// upper-case one; a directory or a file that is not a WAD is not passed over.
TEST_F(ProgramTest, TriesTheNameThenWithWadThenWithLowerCaseWad) {
  const auto write = [&](const std::string& name, const std::string& map, const std::string& e) {
    Write(name, WadBytes("PWAD", {map, e}));
  };
  const std::string both = WadBytes("IWAD", {"MAP05", "E1M5"});
  Write("ONLYEXT.WAD", both);
  Write("GIVEN.WAD", both);
  Write("NOTWAD", "not a WAD file at all");
  Write("NOTWAD.WAD", both);
  std::filesystem::create_directory(dir_.Path("FOLDER"));
  Write("FOLDER.WAD", both);
  std::filesystem::create_directory(dir_.Path("EMPTYDIR"));
  write("lower.wad", "MAP01", "E1M1");
  write("both.WAD", "MAP02", "E1M2");
  write("both.wad", "MAP03", "E1M3");
  write("exact", "MAP04", "E1M4");
  write("exact.wad", "MAP09", "E1M9");
  const auto listing = [](const std::string& level) {
    return kPwadHeading + "    " + level + " \r\n";
  };
  const std::string mapListing = kIwadHeading + "    MAP05 \r\n";
  const std::string episodeListing = kIwadHeading + "    E1M5 \r\n";
  struct {
    const char* name;
    std::string kx2wOutput;
    std::string kx1wOutput;
    int exitCode;
  } cases[] = {
      {"ONLYEXT", mapListing, episodeListing, 0},
      {"GIVEN.WAD", mapListing, episodeListing, 0},
      {"MISSING.WAD", CannotBeOpened("MISSING.WAD"), CannotBeOpened("MISSING.WAD"), 2},
      {"onlyext", CannotBeOpened("onlyext"), CannotBeOpened("onlyext"), 2},
      {"NOTWAD", NotInWadFormat("NOTWAD"), NotInWadFormat("NOTWAD"), 2},
      {"FOLDER", mapListing, episodeListing, 0},
      {"EMPTYDIR", CannotBeOpened("EMPTYDIR"), CannotBeOpened("EMPTYDIR"), 2},
      {"lower", listing("MAP01"), listing("E1M1"), 0},
      {"both", listing("MAP02"), listing("E1M2"), 0},
      {"exact", listing("MAP04"), listing("E1M4"), 0},
      {"missing", CannotBeOpened("missing"), CannotBeOpened("missing"), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRun(Run(kKx2w, {c.name}), c.kx2wOutput, "", c.exitCode);
    ExpectRun(Run(kKx1w, {c.name}), c.kx1wOutput, "", c.exitCode);
  }
}

TEST_F(ProgramTest, ListsAWadThatTheUserMayReadButNotWrite) {
  Write("READONLY.WAD", WadBytes("IWAD", {"E1M1"}));
  ASSERT_EQ(chmod(dir_.Path("READONLY.WAD").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.path.c_str(), 0755), 0);
  // Root may write any file: the program runs as nobody instead.
  ProcessOptions options;
  std::string skipReason;
  const std::string program = ProgramForUnprivilegedRun(kKx1w, dir_, options, skipReason);
  if (program.empty()) GTEST_SKIP() << skipReason;
  ProcessResult result = Run(program, {"READONLY.WAD"}, options);
  if (result.exitCode == 126) GTEST_SKIP() << "cannot run the program as an unprivileged user here";
  ExpectRun(result, kIwadHeading + "    E1M1 \r\n", "", 0);
}

TEST_F(ProgramTest, ShowsTheHelpScreenForSlashQuestionMarkOnly) {
  ExpectRun(Run(kKx2w, {"/?"}), kKx2wHelp, "", 1);
  ExpectRun(Run(kKx1w, {"/?"}), kKx1wHelp, "", 1);
  ExpectRun(Run(kKx2w, {"/?", "OTHER.WAD"}), kKx2wHelp, "", 1);
  ExpectRun(Run(kKx2w, {}, Typed("/?\n")), kKx2wPrompt + "/?\r\n" + kKx2wHelp, "", 1);
  ExpectRun(Run(kKx1w, {}, Typed("/?\r\n")), kKx1wPrompt + "/?\r\n" + kKx1wHelp, "", 1);
  for (const char* name : {"-?", "/h", "/H", "?", "/??", "/?x", "\"/?\""}) {
    SCOPED_TRACE(name);
    ExpectRun(Run(kKx2w, {name}), CannotBeOpened(name), "", 2);
  }
  for (const char* typed : {" /?", "/? "}) {
    SCOPED_TRACE(typed);
    ExpectRun(Run(kKx2w, {}, Typed(std::string(typed) + "\n")),
              kKx2wPrompt + typed + "\r\n" + CannotBeOpened(typed), "", 2);
  }
}

TEST_F(ProgramTest, TakesTheTypedName) {
  Write("TYPED.WAD", WadBytes("PWAD", {"E3M7"}));
  const std::string listing = kPwadHeading + "    E3M7 \r\n";
  struct {
    const char* what;
    std::string input;
    std::string output;
    int exitCode;
  } cases[] = {
      {"a name", "TYPED\n", kKx1wPrompt + "TYPED\r\n" + listing, 0},
      {"a name and what follows it", "TYPED\nMORE\n", kKx1wPrompt + "TYPED\r\n" + listing, 0},
      {"a name at the end of input", "TYPED", kKx1wPrompt + "TYPED\r\n" + listing, 0},
      {"control characters dropped",
       "TY\tP\x1b"
       "ED\r\n",
       kKx1wPrompt + "TYPED\r\n" + listing, 0},
      // Only the codes below 32 are control characters the console drops.
      {"DEL and the codes above it kept", "TY\x7fPED\xe9\n",
       kKx1wPrompt + "TY\x7fPED\xe9\r\nFile TY\x7fPED\xe9 cannot be opened.\r\n", 2},
      {"Enter alone", "\n", kKx1wPrompt + "\r\n", 1},
      {"no input at all", "", kKx1wPrompt + "\r\n", 1},
      {"blanks only", "   \n", kKx1wPrompt + "   \r\n" + CannotBeOpened("   "), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRun(Run(kKx1w, {}, Typed(c.input)), c.output, "", c.exitCode);
  }
}

// An empty argument, as `kx2w ''` gives it, is an empty name.
TEST_F(ProgramTest, EmptyArgumentEndsWithExitCode1AndWritesNothing) {
  for (const TestedLevelFinder& program : kTestedLevelFinders) {
    SCOPED_TRACE(program.name);
    ExpectRun(Run(std::string(program.path), {""}), "", "", 1);
  }
}

TEST_F(ProgramTest, CutsNamesToSixtyFourCharacters) {
  const std::string name64(64, 'N');
  const std::string name70 = name64 + "OTHER!";
  Write(name64 + ".WAD", WadBytes("IWAD", {"MAP64"}));
  const std::string listing = kIwadHeading + "    MAP64 \r\n";
  ExpectRun(Run(kKx2w, {name70}), listing, "", 0);
  ExpectRun(Run(kKx2w, {name64}), listing, "", 0);
  ExpectRun(Run(kKx2w, {}, Typed(name70 + "\n")), kKx2wPrompt + name70 + "\r\n" + listing, "", 0);
  const std::string missing70 = std::string(64, 'M') + "ISSING";
  ExpectRun(Run(kKx2w, {missing70}), CannotBeOpened(std::string(64, 'M')), "", 2);
  // The console keeps at most 126 typed characters; the rest of the line is skipped.
  const std::string typed200(200, 'x');
  ExpectRun(Run(kKx2w, {}, Typed(typed200 + "\nMORE\n")),
            kKx2wPrompt + std::string(126, 'x') + "\r\n" + CannotBeOpened(std::string(64, 'x')), "",
            2);
}

TEST_F(ProgramTest, ShowsTheExampleWads) {
  // By their names in the examples' folder: a path to it may be longer than
  // the 64 characters a name keeps.
  ProcessOptions options;
  options.workingDirectory = EXAMPLES_DIR;
  for (const TestedLevelFinder& program : kTestedLevelFinders) {
    SCOPED_TRACE(program.name);
    const std::string demo(program.demo);
    for (const std::string& name : {demo, demo + ".WAD"}) {
      ExpectRun(RunProcess(ProgramCommand({std::string(program.path), name}), options),
                std::string(program.demoListing), "", 0);
    }
  }
}

}  // namespace
