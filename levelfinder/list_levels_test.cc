/*
 * Runs the WAD reader against a file held in memory and checks what the console, the error report
 * and the exit code show. A test names the file through SetName, describes its bytes with
 * FileSetup, and calls the reader inside RunInMemory, which gives back an outcome even when the
 * reader ends the run. An exit code of -1 there means that the reader returned. Opening and header
 * reading are tested alone first; whole listings are then compared with a model computed from the
 * same bytes.
 */
#include "levelfinder/list_levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "levelfinder/run_time_check.h"
#include "tests/support/expected_output.h"
#include "tests/support/memory_run.h"
#include "tests/support/report_model.h"
#include "tools/wad_builder.h"
#include "variants/variants.h"

namespace {

// Used by the tests that call OpenWad themselves; ListLevels works on a WadFile of its own and
// gives that one back.
WadFile wadFile;
WadName wadName;

// Sets the text and the length together, since OpenWad opens the text as it stands but appends an
// extension at the length. The copy takes the NUL too, so a name may have at most
// kWadNameMaxLength characters.
void SetName(const std::string& name) {
  wadName.length = name.size();
  std::memcpy(wadName.text, name.c_str(), name.size() + 1);
}

// The name as given, then with ".WAD", then with ".wad": the open that
// finds the file is the one counted; none found is a message and exit code 2.
TEST(ListLevelsTest, OpensTheNameThenWithWadThenWithLowerCaseWad) {
  // The longest name: with ".wad" and the NUL it fills OpenWad's buffer to its last byte.
  const std::string name64(kWadNameMaxLength, 'N');
  const struct {
    std::string file;  // The one file there is.
    std::string name;
    int opens;  // The opens tried; 0: none opened.
  } cases[] = {
      {"DOOM2", "DOOM2", 1},
      {"DOOM2.WAD", "DOOM2", 2},
      {"doom2.wad", "doom2", 3},
      {"DOOM2.wad", "DOOM2", 3},
      {"DOOM2.WAD.WAD", "DOOM2.WAD", 2},
      {name64 + ".wad", name64, 3},
      {"DOOM2.WAD", "doom2", 0},
      {"OTHER", "DOOM2", 0},
  };
  const std::string bytes = WadBytes("IWAD", {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " named " + c.name);
    SetName(c.name);
    const MemoryOutcome outcome =
        RunInMemory(FileSetup(c.file.c_str(), bytes), [] { OpenWad(wadFile, wadName); });
    if (c.opens == 0) {
      EXPECT_EQ(outcome, (MemoryOutcome{CannotBeOpened(c.name), "", 2}));
      // A refusal comes only after all three names were tried.
      EXPECT_EQ(memoryRunResult.openCalls, 3);
    } else {
      EXPECT_EQ(outcome, (MemoryOutcome{"", "", -1}));
      EXPECT_EQ(memoryRunResult.openCalls, c.opens);
    }
  }
}

TEST(ListLevelsTest, ReadsTheHeaderOfAWadAndRefusesAnyOther) {
  // Only the identification decides: a count of -7 passes, while "iwad" fails because the
  // comparison heeds case. Four bytes alone end in error 100, as the read fails before the
  // identification is looked at.
  const struct {
    std::string bytes;
    MemoryOutcome outcome;
  } cases[] = {
      {WadHeaderBytes("IWAD", -7, 0x81020304u), {"", "", -1}},
      {WadHeaderBytes("PWAD", 3, 12), {"", "", -1}},
      {WadHeaderBytes("iwad", 0, 12), {NotInWadFormat("X.WAD"), "", 2}},
      {WadHeaderBytes(std::string("IWA\0", 4), 0, 12), {NotInWadFormat("X.WAD"), "", 2}},
      {WadHeaderBytes("WAD2", 0, 12), {NotInWadFormat("X.WAD"), "", 2}},
      {"PWAD", {"", RunTimeErrorLine(100, places::kReadHeader), 100}},
  };
  SetName("X.WAD");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WadHeader header{};
    const MemoryOutcome outcome = RunInMemory(FileSetup("X.WAD", c.bytes), [&] {
      OpenWad(wadFile, wadName);
      header = ReadWadHeader(wadFile, wadName);
    });
    EXPECT_EQ(outcome, c.outcome);
    // When the run ended early, header was never assigned.
    if (outcome.exitCode == -1) {
      const WadHeader expected =
          DecodeWadHeader(reinterpret_cast<const unsigned char*>(c.bytes.data()));
      EXPECT_EQ(std::string(header.identification, 4), c.bytes.substr(0, 4));
      EXPECT_EQ(header.lumpCount, expected.lumpCount);
      EXPECT_EQ(header.directoryOffset, expected.directoryOffset);
    }
  }
}

// A directory of every third entry a level, over more than two read-aheads.
std::vector<std::string> LongDirectory() {
  std::vector<std::string> names;
  // Two full read-aheads and a short third one, so that the walk must carry on across reads. The
  // E1M names end in 2, 5 or 8: entry 4 gives '1' + 4, thus E1M5.
  for (std::size_t entry = 0; entry < 2 * kEntriesPerReadAhead + 7; ++entry) {
    names.push_back(entry % 3 == 0   ? MapMarker(static_cast<int>(entry / 3))
                    : entry % 3 == 1 ? std::string("E1M") + static_cast<char>('1' + entry % 9)
                                     : std::string("THINGS"));
  }
  return names;
}

// The listing of each program's pattern is what the model says, for whole,
// empty and cut directories; a listing that ends gives the file, still open.
TEST(ListLevelsTest, ListsWhatTheModelSaysAndGivesTheFileOpen) {
  const std::string longWad = WadBytes("PWAD", LongDirectory());
  // A count of -1 never enters the walk's loop, so no level is listed. The last case holds two
  // whole entries and nine bytes of a third: the two are walked before the next read ends the run.
  const std::string cases[] = {
      longWad,
      WadBytes("IWAD", {}),
      WadHeaderBytes("IWAD", -1, 12),
      longWad.substr(0, longWad.size() - 1),
      WadHeaderBytes("PWAD", 3, 0xFFFFFF00u) + longWad.substr(12),
      WadBytes("PWAD", {"MAP01", "E1M1", "MAP02"}).substr(0, 12 + 2 * 16 + 9),
  };
  SetName("LONG.WAD");
  for (const Variant* variant : {&kKx2wVariant, &kKx1wVariant}) {
    for (const std::string& bytes : cases) {
      SCOPED_TRACE(std::to_string(bytes.size()) + " bytes, " + std::string(variant->commandName));
      // Stays -1 when the run ends inside ListLevels, before the closes.
      int closed = -1;
      int closedAgain = -1;
      const MemoryOutcome outcome = RunInMemory(FileSetup("LONG.WAD", bytes), [&] {
        WadFile& file = ListLevels(wadName, *variant);
        closed = CloseFile(file.handle);
        // Closing must work once and then fail, which shows that the first close met an open file.
        closedAgain = CloseFile(file.handle);
      });
      const ModelOutcome model = ModelListing("LONG.WAD", bytes, variant->levelPattern);
      // Compared for failing runs too, since names found before the failing read must already be
      // written.
      EXPECT_EQ(outcome.output, model.output);
      EXPECT_EQ(outcome.errorReport, model.errorReport);
      if (model.exitCode == 0) {
        // The model's 0 stands for a finished listing; here ListLevels returns without ending the
        // run, hence -1.
        EXPECT_EQ(outcome.exitCode, -1);
        EXPECT_EQ(closed, 0);
        EXPECT_NE(closedAgain, 0) << "the file was not open";
      } else {
        EXPECT_EQ(outcome.exitCode, model.exitCode);
      }
    }
  }
}

TEST(ListLevelsTest, RefusedSeekEndsTheRunBeforeTheReport) {
  const std::string bytes = WadBytes("IWAD", {"MAP01"});
  MemoryRunSetup setup = FileSetup("X.WAD", bytes);
  setup.seekError = 29;
  SetName("X.WAD");
  const MemoryOutcome outcome = RunInMemory(setup, [] { ListLevels(wadName, kKx2wVariant); });
  // The empty output shows that neither a heading nor the line for no levels was written; the
  // seek's error is also the exit code.
  EXPECT_EQ(outcome, (MemoryOutcome{"", RunTimeErrorLine(29, places::kSeekDirectory), 29}));
}

}  // namespace
