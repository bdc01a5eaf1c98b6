#include "levelfinder/level_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/memory_run.h"

namespace {

LevelReport report;

// The identifications as the header holds them: four bytes, no terminator.
constexpr char kIwad[4] = {'I', 'W', 'A', 'D'};
constexpr char kPwad[4] = {'P', 'W', 'A', 'D'};

// The level name of the name field's bytes (filled up with NUL bytes), cut at length.
LevelName NameOf(std::string field, std::uint8_t length) {
  field.resize(kLumpNameSize, '\0');
  DirectoryEntry entry{};
  field.copy(entry.name, kLumpNameSize);
  return LevelNameOf(entry, length);
}

// The console's text after a report of the names, each of its length, with
// the held names written after every name when writeHeldAfterEach, as the
// walk writes them after every read.
MemoryOutcome Report(const char (&identification)[4], const std::vector<std::string>& names,
                     bool writeHeldAfterEach = false) {
  std::vector<LevelName> levels;
  for (const std::string& name : names) {
    levels.push_back(NameOf(name, static_cast<std::uint8_t>(name.size())));
  }
  return RunInMemory(ConsoleSetup(), [&] {
    StartReport(report, identification);
    for (const LevelName& level : levels) {
      ReportLevel(report, level);
      if (writeHeldAfterEach) WriteHeldNames(report);
    }
    FinishReport(report);
  });
}

std::vector<std::string> Maps(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i)
    names.push_back("MAP" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return names;
}

TEST(LevelReportTest, ListsNineNamesToALineUnderOneHeading) {
  const std::string line9 = "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n";
  const std::string line18 = "    MAP10 MAP11 MAP12 MAP13 MAP14 MAP15 MAP16 MAP17 MAP18 \r\n";
  const struct {
    int names;
    std::string output;
  } cases[] = {
      {0, kNoLevels},
      {1, kIwadHeading + "    MAP01 \r\n"},
      {9, kIwadHeading + line9},
      {10, kIwadHeading + line9 + "    MAP10 \r\n"},
      {18, kIwadHeading + line9 + line18},
      {19, kIwadHeading + line9 + line18 + "    MAP19 \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    for (bool writeHeld : {false, true}) {
      EXPECT_EQ(Report(kIwad, Maps(c.names), writeHeld), (MemoryOutcome{c.output, "", -1}))
          << (writeHeld ? "held names written after each" : "");
    }
  }
}

TEST(LevelReportTest, HeadingNamesTheKindAndEachNameKeepsItsLength) {
  EXPECT_EQ(Report(kPwad, {"E1M1", "MAP01", "", "MAP01ABC", "e2m3"}).output,
            kPwadHeading + "    E1M1 MAP01  MAP01ABC e2m3 \r\n");
  // The bytes after a name's length stand in its record but are not shown.
  const LevelName cut = NameOf(std::string("MAP01\0AB", 8), 5);
  const MemoryOutcome outcome = RunInMemory(ConsoleSetup(), [&] {
    StartReport(report, kIwad);
    ReportLevel(report, cut);
    FinishReport(report);
  });
  EXPECT_EQ(outcome.output, kIwadHeading + "    MAP01 \r\n");
}

// The held names go out with what came before them, their line not ended;
// so a run that ends at the next read of the directory has shown them.
TEST(LevelReportTest, HeldNamesGoOutUnended) {
  const std::vector<LevelName> levels = {NameOf("MAP01", 5), NameOf("MAP02", 5),
                                         NameOf("MAP03", 5)};
  const MemoryOutcome outcome = RunInMemory(ConsoleSetup(), [&] {
    StartReport(report, kIwad);
    for (const LevelName& level : levels) ReportLevel(report, level);
    WriteHeldNames(report);
    ReportRunTimeError(100, {0x0002, 0x0003});
  });
  EXPECT_EQ(outcome.output, kIwadHeading + "    MAP01 MAP02 MAP03 ");
  EXPECT_EQ(outcome.errorReport, RunTimeErrorLine(100, places::kReadEntry));
}

// A console that takes no more ends the run at the write that does not fit,
// with what fitted written: a prefix of the report.
TEST(LevelReportTest, ConsoleThatFillsUpEndsTheRunWithItsError) {
  const std::string full = Report(kIwad, Maps(30)).output;
  for (std::size_t room : {std::size_t{0}, std::size_t{10}, kIwadHeading.size(), full.size() - 1}) {
    SCOPED_TRACE(room);
    MemoryRunSetup setup = ConsoleSetup();
    setup.outputCapacity = room;
    std::vector<LevelName> levels;
    for (const std::string& name : Maps(30)) levels.push_back(NameOf(name, 5));
    const MemoryOutcome outcome = RunInMemory(setup, [&] {
      StartReport(report, kIwad);
      for (const LevelName& level : levels) ReportLevel(report, level);
      FinishReport(report);
    });
    EXPECT_EQ(outcome.output, full.substr(0, room));
    EXPECT_EQ(outcome.errorReport, RunTimeErrorLine(kMemoryOutputFullError, places::kConsoleWrite));
    EXPECT_EQ(outcome.exitCode, kMemoryOutputFullError);
  }
}

// A report started again knows nothing of the one before.
TEST(LevelReportTest, EachReportStartsAnew) {
  const std::vector<LevelName> levels = {NameOf("MAP01", 5), NameOf("MAP02", 5)};
  const MemoryOutcome outcome = RunInMemory(ConsoleSetup(), [&] {
    StartReport(report, kIwad);
    ReportLevel(report, levels[0]);
    FinishReport(report);
    StartReport(report, kPwad);
    FinishReport(report);
    StartReport(report, kPwad);
    ReportLevel(report, levels[1]);
    FinishReport(report);
  });
  EXPECT_EQ(outcome.output,
            kIwadHeading + "    MAP01 \r\n" + kNoLevels + kPwadHeading + "    MAP02 \r\n");
}

}  // namespace
