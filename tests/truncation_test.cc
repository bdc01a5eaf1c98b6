// A WAD of a few dozen entries, with its directory behind the lump data as
// real WAD files have it, cut short at every byte offset. Each cut lists the
// levels among the entries that are whole and then ends with run-time error
// 100; only the whole file lists to the end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tests/support/tested_programs.h"
#include "tools/wad_builder.h"

namespace {

constexpr int kLevels = 12;
constexpr std::size_t kThingsSize = 10;

struct Layout {
  std::string bytes;
  std::size_t directoryOffset;
  std::vector<std::string> names;  // In directory order.
};

// Twelve MAP levels and twelve ExMy levels, each MAP marker followed by an
// ExMy marker and a THINGS lump of ten bytes.
Layout MakeLayout() {
  Layout layout;
  std::string data;
  std::string directory;
  for (int level = 1; level <= kLevels; ++level) {
    const std::string map{'M', 'A', 'P', static_cast<char>('0' + level / 10),
                          static_cast<char>('0' + level % 10)};
    const std::string episode{'E', static_cast<char>('1' + (level - 1) / 9), 'M',
                              static_cast<char>('1' + (level - 1) % 9)};
    for (const std::string& name : {map, episode, std::string("THINGS")}) {
      const std::size_t size = name == "THINGS" ? kThingsSize : 0;
      directory += DirectoryEntryBytes(name, static_cast<std::uint32_t>(12 + data.size()),
                                       static_cast<std::uint32_t>(size));
      data.append(size, static_cast<char>(level));
      layout.names.push_back(name);
    }
  }
  layout.directoryOffset = 12 + data.size();
  layout.bytes = WadHeaderBytes("PWAD", static_cast<std::int32_t>(layout.names.size()),
                                static_cast<std::uint32_t>(layout.directoryOffset)) +
                 data + directory;
  return layout;
}

class TruncationTest : public testing::TestWithParam<TestedLevelFinder> {};

TEST_P(TruncationTest, EveryCutListsTheWholeEntriesThenFailsWithError100) {
  const Layout layout = MakeLayout();
  ASSERT_EQ(layout.names.size(), 36u);
  TempDir dir;
  for (std::size_t cut = 0; cut <= layout.bytes.size(); ++cut) {
    const std::string_view bytes = std::string_view(layout.bytes).substr(0, cut);
    ASSERT_TRUE(WriteFileBytes(dir.Path("CUT.WAD"), bytes));
    ProcessOptions options;
    options.workingDirectory = dir.path;
    ProcessResult result =
        RunProcess(ProgramCommand({std::string(GetParam().path), "CUT"}), options);
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // The levels among the whole entries, and the last line ended only when
    // the file is whole.
    EXPECT_EQ(result.output, ModelListing("CUT", bytes, GetParam().variant.levelPattern).output);
    if (cut == layout.bytes.size()) {
      EXPECT_EQ(result.error, "");
      EXPECT_EQ(result.exitCode, 0);
    } else if (cut < 12) {
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.error, RunTimeErrorReport(100, places::kReadHeader));
      EXPECT_EQ(result.exitCode, 100);
    } else {
      EXPECT_EQ(result.error, RunTimeErrorReport(100, places::kReadEntry));
      EXPECT_EQ(result.exitCode, 100);
    }
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, TruncationTest, testing::ValuesIn(kTestedLevelFinders),
                         [](const testing::TestParamInfo<TestedLevelFinder>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
