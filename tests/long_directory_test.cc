// Directories longer than the read-ahead buffer: the walk takes the entries in
// runs of what the buffer holds, and must hand on every one, in order, across
// the refills, and report a directory cut short only after its last whole
// entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelfinder/list_levels.h"
#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tools/wad_builder.h"

namespace {

const std::string kKx2w = KX2W_PATH;

// count names, MAP01 to MAP99 over and over, each followed by a map lump
// when withLumps.
std::vector<std::string> Directory(int count, bool withLumps) {
  std::vector<std::string> names;
  for (int level = 0; static_cast<int>(names.size()) < count; ++level) {
    names.push_back(MapMarker(level));
    if (withLumps && static_cast<int>(names.size()) < count) names.push_back("THINGS");
  }
  return names;
}

TEST(LongDirectoryTest, ListsEveryLevelAcrossRefillsOfTheReadAhead) {
  constexpr int kFull = kEntriesPerReadAhead;
  struct {
    int entries;
    bool withLumps;
  } cases[] = {{kFull - 1, false},
               {kFull, false},
               {kFull + 1, false},
               {3 * kFull + 1, true},
               {5 * kFull / 2, true}};
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::string> names = Directory(c.entries, c.withLumps);
    const std::string wad = WadBytes("PWAD", names);
    ASSERT_TRUE(WriteFileBytes(dir.Path("LONG.WAD"), wad));
    ProcessResult result = RunProcess(ProgramCommand({kKx2w, dir.Path("LONG.WAD")}));
    EXPECT_EQ(result.output, ModelListing("LONG.WAD", wad, LevelPattern::MapNumber).output)
        << c.entries << " entries";
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

TEST(LongDirectoryTest, ReportsADirectoryCutShortAfterItsLastWholeEntry) {
  for (int entries : {kEntriesPerReadAhead, 2 * kEntriesPerReadAhead + 904}) {
    TempDir dir;
    std::vector<std::string> names = Directory(entries, true);
    std::string bytes = WadHeaderBytes("PWAD", entries + 5, 12);
    for (const std::string& name : names) bytes += DirectoryEntryBytes(name, 12, 0);
    bytes += std::string("MAP99\0\0", 7);  // Part of one more entry.
    ASSERT_TRUE(WriteFileBytes(dir.Path("CUT.WAD"), bytes));
    ProcessResult result = RunProcess(ProgramCommand({kKx2w, dir.Path("CUT.WAD")}));
    EXPECT_EQ(result.output, ModelListing("CUT.WAD", bytes, LevelPattern::MapNumber).output)
        << entries << " entries";
    EXPECT_EQ(result.error, RunTimeErrorReport(100, places::kReadEntry));
    EXPECT_EQ(result.exitCode, 100);
  }
}

}  // namespace
