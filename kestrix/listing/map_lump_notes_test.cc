#include "kestrix/listing/map_lump_notes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/level_model.h"
#include "tests/support/memory_source.h"
#include "tools/wad_builder.h"

namespace {

// Hands the walk's levels and extents to the notes, as the listing does.
class Noting final : public LevelSink {
 public:
  explicit Noting(MapLumpNotes& notes) : notes_(notes) {}
  void AddLevel(const Level&) override {}
  bool WantsExtents() const override { return true; }
  void AddLevelsAt(std::span<const FoundLevel> levels,
                   std::span<const LevelExtent> extents) override {
    notes_.TakeLevels(levels, extents);
  }

 private:
  MapLumpNotes& notes_;
};

// Where the entry at index lies: a place of its own.
LumpPlace PlaceOf(std::size_t index) { return {100 * index, index}; }

// A WAD whose directory, after the header, holds the names, each entry at
// its own place.
std::string DirectoryWad(const std::vector<std::string>& names) {
  std::string wad = WadHeaderBytes("PWAD", static_cast<std::int32_t>(names.size()), 12);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const LumpPlace place = PlaceOf(i);
    wad += DirectoryEntryBytes(names[i], static_cast<std::uint32_t>(place.offset),
                               static_cast<std::uint32_t>(place.size));
  }
  return wad;
}

// The places the model's extents give a level: in binary map data the last
// entry of each lump read within it, in UDMF the TEXTMAP after the marker.
MapLumpPlaces ExpectedPlaces(const std::vector<std::string>& names, const ModelLevel& level) {
  MapLumpPlaces places;
  if (level.format == "udmf") {
    places.format = LevelFormat::kUdmf;
    places.textmap = PlaceOf(level.marker + 1);
    return places;
  }
  places.format = level.format == "hexen"    ? LevelFormat::kHexen
                  : level.format == "doom64" ? LevelFormat::kDoom64
                                             : LevelFormat::kDoom;
  for (std::size_t i = level.marker + 1; i < level.end; ++i) {
    if (const std::optional<MapLump> lump = MapLumpNamed(names[i])) {
      places.lumps[static_cast<int>(*lump)] = PlaceOf(i);
    }
    if (names[i] == "TEXTMAP") places.textmap = PlaceOf(i);
  }
  return places;
}

bool SamePlaces(const MapLumpPlaces& a, const MapLumpPlaces& b) {
  if (a.format != b.format || a.textmap != b.textmap) return false;
  for (int i = 0; i < kMapLumpCount; ++i) {
    if (a.lumps[i] != b.lumps[i]) return false;
  }
  return true;
}

// Directories that lean on the rule: binary runs in and out of order, with
// lumps named twice; UDMF runs with map lumps and a second TEXTMAP inside,
// and without their ENDMAP; map lumps right after an ENDMAP.
std::vector<std::string> RandomDirectory(std::mt19937& random, std::size_t size) {
  const std::vector<std::string> lumps = {"THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                          "SECTORS", "SEGS",     "BEHAVIOR", "LEAFS"};
  std::vector<std::string> names;
  while (names.size() < size) {
    switch (random() % 5) {
      case 0:
        names.push_back(random() % 2 ? "PLAYPAL" : "ENDMAP");
        break;
      case 1: {
        names.push_back(MapMarker(static_cast<int>(random() % 99)));
        std::vector<std::string> run = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};
        for (int i = static_cast<int>(random() % 3); i > 0; --i) {
          run.push_back(lumps[random() % lumps.size()]);
        }
        std::shuffle(run.begin(), run.end(), random);
        names.insert(names.end(), run.begin(), run.end());
        break;
      }
      case 2:
        names.push_back("MAP02");
        names.push_back("TEXTMAP");
        for (int i = static_cast<int>(random() % 4); i > 0; --i) {
          names.push_back(random() % 2 ? "TEXTMAP" : lumps[random() % lumps.size()]);
        }
        if (random() % 4 != 0) names.push_back("ENDMAP");
        break;
      case 3:
        names.push_back("ENDMAP");
        for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
          names.push_back(name);
        }
        break;
      case 4:
        names.push_back("TEXTMAP");
        break;
    }
  }
  names.resize(size);
  return names;
}

TEST(MapLumpNotesTest, PlacesEachLevelsLumpsWithinItsExtent) {
  std::mt19937 random(20270104);
  DirectoryReader reader;
  for (int round = 0; round < 2000; ++round) {
    // Now and then longer than a block of the walk, so that map data runs
    // over from one block to the next.
    const std::size_t size =
        round % 100 == 0 ? kDirectoryBlockEntries + random() % 3000 : random() % 80;
    const std::vector<std::string> names = RandomDirectory(random, size);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + ::testing::PrintToString(names));
    MemorySource wad(DirectoryWad(names));
    JobBudget budget;
    MapLumpNotes notes(budget, 100);
    Noting sink(notes);
    ASSERT_TRUE(reader.ReadLevels(wad, sink, notes).ok());
    notes.Finish();
    const std::vector<ModelLevel> levels = ModelLevels(names, false);
    ASSERT_EQ(notes.levels().size(), levels.size());
    EXPECT_EQ(notes.levelsFound(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      ASSERT_EQ(notes.levels()[i].name, levels[i].name);
      ASSERT_TRUE(SamePlaces(notes.levels()[i].places, ExpectedPlaces(names, levels[i])))
          << "level " << i << " " << levels[i].name;
    }
  }
}

TEST(MapLumpNotesTest, GivesUpTheLevelsPastTheBudgetAndGivesItBack) {
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    const std::vector<std::string> level = LevelLumps(MapMarker(i));
    names.insert(names.end(), level.begin(), level.end());
  }
  MemorySource wad(DirectoryWad(names));
  DirectoryReader reader;
  JobBudget budget(20 * 1000 + 200);
  const std::size_t left = budget.Left();
  {
    MapLumpNotes notes(budget, 1000);
    Noting sink(notes);
    ASSERT_TRUE(reader.ReadLevels(wad, sink, notes).ok());
    notes.Finish();
    EXPECT_EQ(notes.levelsFound(), 50u);
    EXPECT_EQ(notes.levels().size(), 20u);
    EXPECT_EQ(notes.firstGivenUp(), "MAP21");
    // The levels kept are whole.
    EXPECT_TRUE(notes.levels()[19].places.lumps[static_cast<int>(MapLump::kSectors)].has_value());
  }
  EXPECT_EQ(budget.Left(), left);
}

}  // namespace
