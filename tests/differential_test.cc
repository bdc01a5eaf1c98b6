// Both programs, run as processes on many generated and mutated WAD files,
// print exactly what the independent model of the report says, and end with
// its exit code. The files come from a seeded generator, so every run of the
// test sees the same ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "levelfinder/list_levels.h"
#include "tests/support/process_runner.h"
#include "tests/support/report_model.h"
#include "tests/support/tested_programs.h"
#include "tools/wad_builder.h"

namespace {

constexpr int kFilesPerBlock = 100;
constexpr int kBlocks = 8;

// Raw draws from the standard's fixed engine: the same numbers everywhere.
struct Draw {
  std::mt19937 engine;
  std::uint32_t Below(std::uint32_t bound) { return engine() % bound; }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }
  char Digit() { return static_cast<char>('0' + Below(10)); }
  std::string AnyCase(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z' && OneIn(3)) c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }
};

// An entry name: levels of both games, near misses, and any bytes at all.
std::string EntryName(Draw& draw) {
  switch (draw.Below(10)) {
    case 0:
    case 1:
      return draw.AnyCase(std::string("MAP") + draw.Digit() + draw.Digit());
    case 2:
    case 3:
      return draw.AnyCase(std::string("E") + draw.Digit() + "M" + draw.Digit());
    case 4: {
      const char* const kNearMisses[] = {"MAP00", "MAP1",  "MAP100",   "E0M1",  "E1M0",
                                         "E1M10", "E10M1", "MAP01ABC", "MAPA1", "EXM1",
                                         "M",     "",      "MAP0:",    "E1M:"};
      return kNearMisses[draw.Below(sizeof kNearMisses / sizeof kNearMisses[0])];
    }
    case 5: {
      // A level name, a NUL byte and other bytes after it.
      std::string name = std::string("MAP0") + static_cast<char>('1' + draw.Below(9));
      name += '\0';
      name += static_cast<char>(draw.Below(256));
      return name;
    }
    case 6: {
      std::string name(8, '\0');
      for (char& c : name) c = static_cast<char>(draw.Below(256));
      return name;
    }
    default:
      return LevelLumps("MAP01")[1 + draw.Below(10)];
  }
}

// A WAD file as a careless tool might write it: any identification, any
// count, the directory after data, at the front or past the end.
std::string GeneratedWad(Draw& draw) {
  const std::string kIdentifications[] = {"IWAD", "PWAD", "IWAD",       "PWAD",
                                          "iwad", "PWAd", {"IWA\0", 4}, "WAD2"};
  const std::string& identification = kIdentifications[draw.Below(8)];
  // Now and then a directory larger than the read-ahead, at an odd offset,
  // so that entries straddle the refills.
  const bool large = draw.OneIn(25);
  const int entries =
      static_cast<int>(large ? kEntriesPerReadAhead + draw.Below(2000) : draw.Below(40));
  const std::uint32_t dataSize = large           ? draw.Below(70000) | 1
                                 : draw.OneIn(4) ? 0
                                                 : draw.Below(200);
  std::string directory;
  for (int i = 0; i < entries; ++i) {
    directory += DirectoryEntryBytes(EntryName(draw), draw.engine(), draw.engine());
  }
  std::int32_t lumpCount = entries;
  switch (draw.Below(8)) {
    case 0:
      lumpCount = entries + static_cast<std::int32_t>(draw.Below(5)) + 1;
      break;
    case 1:
      lumpCount = -static_cast<std::int32_t>(draw.Below(1000)) - 1;
      break;
    case 2:
      lumpCount = static_cast<std::int32_t>(draw.Below(entries + 1));
      break;
    default:
      break;
  }
  std::uint32_t directoryOffset = 12 + dataSize;
  switch (draw.Below(10)) {
    case 0:
      directoryOffset = draw.engine();
      break;
    case 1:
      directoryOffset = 0x80000000u | draw.Below(1000);
      break;
    case 2:
      directoryOffset = draw.Below(12);
      break;
    default:
      break;
  }
  std::string bytes = WadHeaderBytes(identification, lumpCount, directoryOffset);
  for (std::uint32_t i = 0; i < dataSize; ++i) bytes += static_cast<char>(draw.Below(256));
  return bytes + directory;
}

// A generated file with a few bytes flipped, cut or added.
std::string MutatedWad(Draw& draw) {
  std::string bytes = GeneratedWad(draw);
  const int mutations = 1 + static_cast<int>(draw.Below(4));
  for (int m = 0; m < mutations && !bytes.empty(); ++m) {
    const std::size_t at = draw.Below(static_cast<std::uint32_t>(bytes.size()));
    switch (draw.Below(4)) {
      case 0:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << draw.Below(8)));
        break;
      case 1:
        bytes.resize(at);
        break;
      case 2:
        bytes.insert(at, 1 + draw.Below(20), static_cast<char>(draw.Below(256)));
        break;
      default:
        bytes[at] = static_cast<char>(draw.Below(256));
        break;
    }
  }
  return bytes;
}

class DifferentialTest : public testing::TestWithParam<int> {};

TEST_P(DifferentialTest, ProgramsPrintWhatTheModelSays) {
  TempDir dir;
  Draw draw{std::mt19937(static_cast<std::uint32_t>(20260 + GetParam()))};
  for (int file = 0; file < kFilesPerBlock; ++file) {
    const std::string bytes = file % 2 == 0 ? GeneratedWad(draw) : MutatedWad(draw);
    ASSERT_TRUE(WriteFileBytes(dir.Path("CASE.WAD"), bytes));
    for (const TestedLevelFinder& program : kTestedLevelFinders) {
      const ModelOutcome expected = ModelListing("CASE", bytes, program.variant.levelPattern);
      ProcessOptions options;
      options.workingDirectory = dir.path;
      ProcessResult result =
          RunProcess(ProgramCommand({std::string(program.path), "CASE"}), options);
      SCOPED_TRACE("block " + std::to_string(GetParam()) + " file " + std::to_string(file) + " " +
                   std::string(program.name));
      EXPECT_EQ(result.output, expected.output);
      EXPECT_EQ(result.error, expected.errorReport.empty() ? "" : expected.errorReport + "\n");
      ASSERT_EQ(result.exitCode, expected.exitCode);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DifferentialTest, testing::Range(0, kBlocks));

}  // namespace
