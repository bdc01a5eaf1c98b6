#include "kestrix/formats/wad_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/memory_source.h"
#include "tools/wad_builder.h"

namespace {

struct Outcome {
  std::vector<std::string> levels;
  std::string error;  // Empty: read to the end.
};

class Names final : public LevelSink {
 public:
  void AddLevel(const Level& level) override { names.emplace_back(level.name); }
  std::vector<std::string> names;
};

Outcome Read(ByteSource& wad) {
  DirectoryReader reader;
  Names found;
  Status status = reader.ReadLevels(wad, found);
  return {found.names, status ? "" : status.error().reason};
}

Outcome Read(std::string bytes) {
  MemorySource wad(std::move(bytes));
  return Read(wad);
}

std::vector<std::string> Repeated(const std::vector<std::string>& names, int times) {
  std::vector<std::string> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), names.begin(), names.end());
  return all;
}

TEST(WadReaderTest, SaysWhatIsWrongWithAHeader) {
  EXPECT_EQ(Read(std::string("PWAD\x01\x00", 6)).error, "header cut short: 6 of 12 bytes");
  EXPECT_EQ(Read(WadHeaderBytes("IWAD", -5, 12)).error,
            "the header gives a negative number of entries (-5)");
  EXPECT_EQ(Read(WadHeaderBytes("IWAD", 1, 12)).error,
            "the directory starts past the end of the file");
  EXPECT_EQ(Read(WadHeaderBytes("IWAD", 1, 0xFFFFFFF0)).error,
            "the directory starts past the end of the file");
  // No entries: nothing to read, wherever the directory would be.
  EXPECT_EQ(Read(WadHeaderBytes("PWAD", 0, 0xFFFFFFF0)).error, "");
}

TEST(WadReaderTest, GivesTheLevelsBeforeTheCutAndSaysWhere) {
  const std::string wad = WadBytes("PWAD", Repeated(LevelLumps("MAP01"), 3));
  // Cut inside the third level's run: its run reaches the cut, so it is not given.
  const std::size_t whole = 12 + 16 * 25;
  Outcome cut = Read(wad.substr(0, whole + 7));
  EXPECT_EQ(cut.levels, (std::vector<std::string>{"MAP01", "MAP01"}));
  EXPECT_EQ(cut.error, "directory cut short: 25 of 33 entries");
  // Cut right after the second level's run: its end is not known either.
  Outcome atRunEnd = Read(wad.substr(0, 12 + 16 * 22));
  EXPECT_EQ(atRunEnd.levels, std::vector<std::string>{"MAP01"});
  EXPECT_EQ(atRunEnd.error, "directory cut short: 22 of 33 entries");
  // With the next marker whole, the second is.
  EXPECT_EQ(Read(wad.substr(0, 12 + 16 * 23)).levels, (std::vector<std::string>{"MAP01", "MAP01"}));
}

TEST(WadReaderTest, ReadsADirectoryAnywhereInTheFile) {
  // The directory after lump data, at an odd offset.
  const std::vector<std::string> names = LevelLumps("MAP07");
  std::string wad = WadHeaderBytes("IWAD", static_cast<std::int32_t>(names.size()), 12 + 5);
  wad += "lump!";
  for (const std::string& name : names) wad += DirectoryEntryBytes(name);
  EXPECT_EQ(Read(wad).levels, std::vector<std::string>{"MAP07"});
}

TEST(WadReaderTest, WalksDirectoriesOfManyBlocksAcrossTheirEnds) {
  // Levels of 11 entries: runs cross every block's end somewhere.
  const int levels = 3 * static_cast<int>(kDirectoryBlockEntries) / 11;
  std::vector<std::string> names;
  for (int level = 0; level < levels; ++level) {
    const auto lumps = LevelLumps(MapMarker(level));
    names.insert(names.end(), lumps.begin(), lumps.end());
  }
  Outcome outcome = Read(WadBytes("PWAD", names));
  EXPECT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.levels.size(), static_cast<std::size_t>(levels));
  for (int level = 0; level < levels; ++level) EXPECT_EQ(outcome.levels[level], MapMarker(level));
}

// A WAD in memory that notes, for each read, where in the file it starts
// and where in a page the bytes are read into.
class PlacesOfReads final : public ByteSource {
 public:
  explicit PlacesOfReads(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    places.push_back({position_ % 4096, reinterpret_cast<std::uintptr_t>(bytes) % 4096});
    Result<std::size_t> read = bytes_.Read(bytes, size);
    if (read) position_ += *read;
    return read;
  }
  Status Seek(std::uint64_t offset) override {
    position_ = offset;
    return bytes_.Seek(offset);
  }
  std::uint64_t Size() const override { return bytes_.Size(); }
  // Each read's place in a page of the file, and of the memory read into.
  std::vector<std::pair<std::uint64_t, std::uintptr_t>> places;

 private:
  MemorySource bytes_;
  std::uint64_t position_ = 0;
};

// The directory, wherever it starts, is read block after block into memory
// at the place its bytes have in a page of the file, where the system's copy
// runs at full speed (docs/performance.md); the levels are the same.
TEST(WadReaderTest, ReadsTheDirectoryAtItsPlaceInAPage) {
  const std::vector<std::string> names = Repeated(LevelLumps("MAP01"), 2000);
  for (const std::uint32_t offset : {12u, 16u, 28u, 4084u, 4096u + 20u, 8191u}) {
    SCOPED_TRACE(offset);
    std::string bytes = WadHeaderBytes("PWAD", static_cast<std::int32_t>(names.size()), offset);
    bytes.resize(offset, '\0');
    for (const std::string& name : names) bytes += DirectoryEntryBytes(name);
    PlacesOfReads wad(bytes);
    const Outcome outcome = Read(wad);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.levels.size(), 2000u);
    // The header's read, then the directory's, two blocks and more.
    ASSERT_GT(wad.places.size(), 3u);
    for (std::size_t i = 1; i < wad.places.size(); ++i) {
      EXPECT_EQ(wad.places[i].first, wad.places[i].second) << "read " << i;
    }
  }
}

TEST(WadReaderTest, ReadsAgainFromTextmapWhenNoEndmapFollowsBlocksLater) {
  std::vector<std::string> names = {"MAP01", "TEXTMAP"};
  names.resize(2 * kDirectoryBlockEntries + 100, "PLAYPAL");
  const auto level = LevelLumps("MAP02");
  names.insert(names.end(), level.begin(), level.end());
  names.push_back("TEXTMAP");
  Outcome outcome = Read(WadBytes("PWAD", names));
  EXPECT_EQ(outcome.levels, std::vector<std::string>{"MAP02"});
  EXPECT_EQ(outcome.error, "");
}

// The names of the entries an observer takes, checking that they come in
// order, each once.
class EntryNames final : public DirectoryObserver {
 public:
  void TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t first) override {
    EXPECT_EQ(first, names.size());
    for (std::size_t i = 0; i < count; ++i) {
      const DirectoryEntry entry = DecodeDirectoryEntry(entries + i * kDirectoryEntrySize);
      names.emplace_back(entry.name, strnlen(entry.name, kLumpNameSize));
    }
  }
  std::vector<std::string> names;
};

TEST(WadReaderTest, GivesAnObserverEachEntryOnceThoughTheRuleReadsSomeAgain) {
  // No ENDMAP after the TEXTMAP: the rule reads the entries from it again.
  std::vector<std::string> names = {"MAP01", "TEXTMAP"};
  names.resize(kDirectoryBlockEntries + 100, "PLAYPAL");
  const auto level = LevelLumps("MAP02");
  names.insert(names.end(), level.begin(), level.end());
  names.push_back("DEHACKED");
  DirectoryReader reader;
  Names levels;
  EntryNames observer;
  MemorySource wad(WadBytes("PWAD", names));
  EXPECT_TRUE(reader.ReadLevels(wad, levels, observer).ok());
  EXPECT_EQ(levels.names, std::vector<std::string>{"MAP02"});
  EXPECT_EQ(observer.names, names);
  // The reader keeps no observer after the read.
  EXPECT_TRUE(reader.ReadLevels(wad, levels).ok());
  EXPECT_EQ(observer.names.size(), names.size());
}

// A source that refuses its reads from a given one on, or its seeks.
class RefusingSource final : public ByteSource {
 public:
  RefusingSource(std::string bytes, int readsAllowed, bool seeks)
      : bytes_(std::move(bytes)), readsAllowed_(readsAllowed), seeks_(seeks) {}
  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    if (readsAllowed_-- <= 0) return Error{"Input/output error"};
    return bytes_.Read(bytes, size);
  }
  Status Seek(std::uint64_t offset) override {
    if (!seeks_ && offset != 0) return Error{"Illegal seek"};
    return bytes_.Seek(offset);
  }
  std::uint64_t Size() const override { return bytes_.Size(); }

 private:
  MemorySource bytes_;
  int readsAllowed_;
  bool seeks_;
};

TEST(WadReaderTest, PassesOnARefusedReadOrSeekAfterTheLevelsBefore) {
  std::vector<std::string> names;
  for (int level = 0; level < 1000; ++level) {
    const auto lumps = LevelLumps(MapMarker(level));
    names.insert(names.end(), lumps.begin(), lumps.end());
  }
  const std::string wad = WadBytes("PWAD", names);
  RefusingSource header(wad, 0, true);
  EXPECT_EQ(Read(header).error, "Input/output error");
  RefusingSource secondBlock(wad, 2, true);
  Outcome outcome = Read(secondBlock);
  EXPECT_EQ(outcome.error, "Input/output error");
  // The first block's whole levels: 8192 entries hold 744 levels of 11,
  // and the 745th runs into the refused read.
  EXPECT_EQ(outcome.levels.size(), kDirectoryBlockEntries / 11);
  RefusingSource seek(wad, 100, false);
  EXPECT_EQ(Read(seek).error, "Illegal seek");
}

TEST(WadReaderTest, TellsTheTwoTypes) {
  EXPECT_EQ(WadTypeOf(reinterpret_cast<const unsigned char*>("IWAD")), WadType::kIwad);
  EXPECT_EQ(WadTypeOf(reinterpret_cast<const unsigned char*>("PWAD")), WadType::kPwad);
  for (const char* other : {"iwad", "PWAd", "ZWAD", "PK\x03\x04", "WAD2"}) {
    EXPECT_EQ(WadTypeOf(reinterpret_cast<const unsigned char*>(other)), std::nullopt) << other;
  }
}

}  // namespace
