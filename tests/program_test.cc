// The programs as a user runs them: as processes on WAD files, with their
// standard output compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/process_runner.h"
#include "tools/wad_builder.h"

namespace {

const std::string kKx2w = KX2W_PATH;
const std::string kKx1w = KX1W_PATH;

TEST(ProgramTest, ListsMapLevels) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Path("TEST.WAD"), WadBytes("IWAD", {"MAP01", "THINGS", "MAP02"})));
  ProcessResult result = RunProcess({kKx2w, dir.Path("TEST")});
  EXPECT_EQ(result.output,
            "The following level(s) were found in this IWAD wad:\r\n"
            "    MAP01 MAP02 \r\n");
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
