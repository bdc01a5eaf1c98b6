#include "levelfinder/wad_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levelfinder/list_levels.h"
#include "levelfinder/run_time_check.h"
#include "tests/support/expected_output.h"
#include "tests/support/memory_run.h"

namespace {

WadFile wadFile;

constexpr std::size_t kRecordSize = kDirectoryEntrySize;
constexpr RunTimePlace kPlace{0x0002, 0x0003};
const std::string_view kPlaceShown = places::kReadEntry;

// Bytes that tell where they stand: each differs from its neighbours, and a
// record from every other record near it.
std::string PlacedBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t at = 0; at < size; ++at) {
    bytes[at] = static_cast<char>((at ^ at >> 7 ^ at >> 13) * 37 + 1);
  }
  return bytes;
}

// Opens the one file of the run and hands it to the reader.
void OpenAndAttach() {
  FileHandle handle;
  if (!OpenFile("FILE", &handle)) ReportRunTimeError(1, kPlace);
  AttachWadFile(wadFile, handle);
}

// The starts of the records to read: around the start of the file and the
// first two ends of the read-ahead, on either side of them by up to a record
// and a byte. With a read-ahead of a few records that is every place a
// record can take in it.
std::vector<std::size_t> StartsAroundTheRefills() {
  std::vector<std::size_t> starts;
  for (std::size_t boundary : {std::size_t{0}, kReadAheadSize, 2 * kReadAheadSize}) {
    for (std::size_t start = boundary < kRecordSize + 1 ? 0 : boundary - kRecordSize - 1;
         start <= boundary + kRecordSize + 1; ++start) {
      if (starts.empty() || start > starts.back()) starts.push_back(start);
    }
  }
  return starts;
}

// The header is read as exactly its bytes, asking the system for no more,
// and the records after it come from the read-ahead.
TEST(WadFileTest, ReadsTheHeaderAskingForItsBytesAlone) {
  const std::string bytes = PlacedBytes(kWadHeaderSize + 3 * kRecordSize);
  std::string header;
  std::string records;
  const MemoryOutcome outcome = RunInMemory(FileSetup("FILE", bytes), [&] {
    OpenAndAttach();
    header.assign(reinterpret_cast<const char*>(
                      ReadWadBytesWithoutReadAhead(wadFile, kWadHeaderSize, kReadHeaderPlace)),
                  kWadHeaderSize);
    for (;;) {
      std::size_t count = 0;
      const unsigned char* record = ReadWadRecords(wadFile, kRecordSize, 1, &count, kPlace);
      records.append(reinterpret_cast<const char*>(record), kRecordSize);
    }
  });
  EXPECT_EQ(header, bytes.substr(0, kWadHeaderSize));
  EXPECT_EQ(memoryRunResult.readCounts[0], kWadHeaderSize);
  EXPECT_EQ(records, bytes.substr(kWadHeaderSize));
  EXPECT_EQ(outcome.errorReport, RunTimeErrorLine(kShortReadError, kPlaceShown));
}

TEST(WadFileTest, HeaderCutShortEndsTheRunWithError100) {
  const std::string bytes = PlacedBytes(kWadHeaderSize);
  for (std::size_t size = 0; size < kWadHeaderSize; ++size) {
    SCOPED_TRACE(size);
    const std::string cut = bytes.substr(0, size);
    const MemoryOutcome outcome = RunInMemory(FileSetup("FILE", cut), [&] {
      OpenAndAttach();
      ReadWadBytesWithoutReadAhead(wadFile, kWadHeaderSize, kReadHeaderPlace);
    });
    EXPECT_EQ(outcome, (MemoryOutcome{"", RunTimeErrorLine(100, places::kReadHeader), 100}));
  }
}

// From every start around the refills, with runs of every length asked for
// and a last record cut short by any number of bytes: every whole record is
// handed out, in order, with none over maxRecords at a time, and only then
// does the short read end the run.
TEST(WadFileTest, HandsOutEveryWholeRecordAcrossTheRefills) {
  const std::size_t records = 2 * kEntriesPerReadAhead + 2;
  for (std::size_t start : StartsAroundTheRefills()) {
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, kRecordSize - 1}) {
      for (std::size_t maxRecords : {std::size_t{1}, std::size_t{3}, kEntriesPerReadAhead}) {
        SCOPED_TRACE("start " + std::to_string(start) + ", last cut to " + std::to_string(cut) +
                     " bytes, at most " + std::to_string(maxRecords));
        const std::string bytes = PlacedBytes(start + records * kRecordSize + cut);
        std::string handedOut;
        std::size_t most = 0;
        const MemoryOutcome outcome = RunInMemory(FileSetup("FILE", bytes), [&] {
          OpenAndAttach();
          SeekWadFile(wadFile, static_cast<std::uint32_t>(start), kSeekDirectoryPlace);
          for (;;) {
            std::size_t count = 0;
            const unsigned char* run =
                ReadWadRecords(wadFile, kRecordSize, maxRecords, &count, kPlace);
            handedOut.append(reinterpret_cast<const char*>(run), count * kRecordSize);
            most = std::max(most, count);
            // None is a failure of its own: the test would wait forever.
            if (count == 0) return;
          }
        });
        ASSERT_EQ(handedOut, bytes.substr(start, records * kRecordSize));
        EXPECT_LE(most, maxRecords);
        ASSERT_EQ(outcome.errorReport, RunTimeErrorLine(kShortReadError, kPlaceShown));
        ASSERT_EQ(outcome.exitCode, kShortReadError);
      }
    }
  }
}

// A read the system refuses ends the run with its error number, after the
// records that the reads before it brought have been handed out.
TEST(WadFileTest, RefusedReadEndsTheRunAfterWhatTheReadsBeforeItBrought) {
  const std::size_t records = 3 * kEntriesPerReadAhead + 1;
  const std::string bytes = PlacedBytes(records * kRecordSize);
  for (int refused = 1; refused <= 3; ++refused) {
    SCOPED_TRACE("read " + std::to_string(refused) + " refused");
    MemoryRunSetup setup = FileSetup("FILE", bytes);
    setup.refusedReadCall = refused;
    setup.readError = 74;
    std::string handedOut;
    const MemoryOutcome outcome = RunInMemory(setup, [&] {
      OpenAndAttach();
      for (;;) {
        std::size_t count = 0;
        const unsigned char* run = ReadWadRecords(wadFile, kRecordSize, records, &count, kPlace);
        handedOut.append(reinterpret_cast<const char*>(run), count * kRecordSize);
      }
    });
    EXPECT_EQ(outcome, (MemoryOutcome{"", RunTimeErrorLine(74, kPlaceShown), 74}));
    // The first read fills the read-ahead, each later one all but the part
    // of a record it keeps.
    std::size_t read = 0;
    for (int before = 1; before < refused; ++before) {
      read += before == 1 ? kReadAheadSize : kReadAheadSize - kReadAheadSize % kRecordSize;
    }
    EXPECT_EQ(handedOut, bytes.substr(0, read / kRecordSize * kRecordSize));
  }
}

// A seek moves the position and drops what was read ahead; a seek the
// system refuses ends the run with its error number.
TEST(WadFileTest, SeekMovesThePositionAndDropsTheReadAhead) {
  const std::string bytes = PlacedBytes(3 * kReadAheadSize);
  for (std::size_t to : {std::size_t{0}, std::size_t{5}, kReadAheadSize + 3}) {
    SCOPED_TRACE(to);
    std::string handedOut;
    const MemoryOutcome outcome = RunInMemory(FileSetup("FILE", bytes), [&] {
      OpenAndAttach();
      std::size_t count = 0;
      ReadWadRecords(wadFile, kRecordSize, 1, &count, kPlace);
      SeekWadFile(wadFile, static_cast<std::uint32_t>(to), kSeekDirectoryPlace);
      const unsigned char* record = ReadWadRecords(wadFile, kRecordSize, 1, &count, kPlace);
      handedOut.assign(reinterpret_cast<const char*>(record), kRecordSize);
    });
    EXPECT_EQ(outcome.exitCode, -1);
    EXPECT_EQ(handedOut, bytes.substr(to, kRecordSize));
  }
  MemoryRunSetup setup = FileSetup("FILE", bytes);
  setup.seekError = 29;
  const MemoryOutcome refused = RunInMemory(setup, [&] {
    OpenAndAttach();
    SeekWadFile(wadFile, 12, kSeekDirectoryPlace);
  });
  EXPECT_EQ(refused, (MemoryOutcome{"", RunTimeErrorLine(29, places::kSeekDirectory), 29}));
  // Past the end of the file the next read finds nothing.
  const MemoryOutcome pastTheEnd = RunInMemory(FileSetup("FILE", bytes), [&] {
    OpenAndAttach();
    SeekWadFile(wadFile, 0xFFFFFFF0u, kSeekDirectoryPlace);
    std::size_t count = 0;
    ReadWadRecords(wadFile, kRecordSize, 1, &count, kPlace);
  });
  EXPECT_EQ(pastTheEnd,
            (MemoryOutcome{"", RunTimeErrorLine(kShortReadError, kPlaceShown), kShortReadError}));
}

}  // namespace
