// kestrix's walk over generated directories, whole and cut short, checked
// against the independent model of the level rule: every form, near misses,
// names of any bytes, directories of more than one block; each level's name,
// format and where its marker and map data lie.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kestrix/formats/wad_reader.h"
#include "tests/support/level_model.h"
#include "tests/support/memory_source.h"
#include "tools/wad_builder.h"

namespace {

// The levels found, with where each lies when withExtents, else its name
// and format alone, as the walk gives them without --stats.
class Found final : public LevelSink {
 public:
  explicit Found(bool withExtents) : withExtents_(withExtents) {}
  void AddLevel(const Level& level) override {
    levels.push_back({std::string(level.name), std::string(LevelFormatName(level.format))});
  }
  bool WantsExtents() const override { return withExtents_; }
  void AddLevelsAt(std::span<const FoundLevel> found,
                   std::span<const LevelExtent> extents) override {
    for (std::size_t i = 0; i < found.size(); ++i) {
      AddLevel(found[i].AsLevel());
      levels.back().marker = extents[i].marker;
      levels.back().end = extents[i].end;
    }
  }
  std::vector<ModelLevel> levels;

 private:
  bool withExtents_;
};

// The model's levels without where they lie.
std::vector<ModelLevel> NamesAndFormats(std::vector<ModelLevel> levels) {
  for (ModelLevel& level : levels) level.marker = level.end = 0;
  return levels;
}

// The map lumps in the order the rule takes them first.
const std::vector<std::string> kLumpsInOrder = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",  "SSECTORS", "NODES", "SECTORS",
    "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS",  "LEAFS", "LIGHTS",   "MACROS"};

// Names that make and break levels, most of them the rule's own.
const std::vector<std::string> kNames = {"THINGS",
                                         "LINEDEFS",
                                         "SIDEDEFS",
                                         "VERTEXES",
                                         "SEGS",
                                         "SSECTORS",
                                         "NODES",
                                         "SECTORS",
                                         "REJECT",
                                         "BLOCKMAP",
                                         "BEHAVIOR",
                                         "SCRIPTS",
                                         "LEAFS",
                                         "LIGHTS",
                                         "MACROS",
                                         "TEXTMAP",
                                         "ENDMAP",
                                         "MAP01",
                                         "E1M1",
                                         "TEST",
                                         "GL_MAP01",
                                         "GL_VERT",
                                         "ZNODES",
                                         "PLAYPAL",
                                         "THING",
                                         "THINGSX",
                                         std::string("THINGS\0x", 8),
                                         std::string("ENDMAP\0\1", 8),
                                         "things",
                                         "SECTORS2",
                                         ""};

std::string RandomName(std::mt19937& random) {
  if (random() % 12 != 0) return kNames[random() % kNames.size()];
  std::string bytes(8, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A directory that leans on the rule: runs of map lumps after markers, with
// a lump dropped or changed now and then.
std::vector<std::string> RandomDirectory(std::mt19937& random, std::size_t size) {
  std::vector<std::string> names;
  while (names.size() < size) {
    switch (random() % 5) {
      case 0:
        names.push_back(RandomName(random));
        break;
      case 1: {
        for (const std::string& name : LevelLumps(MapMarker(static_cast<int>(random() % 99)))) {
          if (random() % 20 != 0) names.push_back(random() % 30 == 0 ? RandomName(random) : name);
        }
        break;
      }
      case 2:
        names.push_back("MAP02");
        names.push_back("TEXTMAP");
        for (int i = static_cast<int>(random() % 4); i > 0; --i)
          names.push_back(RandomName(random));
        if (random() % 3 != 0) names.push_back("ENDMAP");
        break;
      case 3:
        for (const char* name : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"}) {
          names.push_back(name);
        }
        break;
      case 4:
        // A marker and the map lumps in order up to any of them, now and
        // then one more out of order after them.
        names.push_back(MapMarker(static_cast<int>(random() % 99)));
        const std::size_t run = random() % (kLumpsInOrder.size() + 1);
        for (std::size_t i = 0; i < run; ++i) names.push_back(kLumpsInOrder[i]);
        if (random() % 4 == 0) names.push_back(kLumpsInOrder[random() % kLumpsInOrder.size()]);
        break;
    }
  }
  names.resize(size);
  return names;
}

TEST(LevelRuleDifferentialTest, WalkAgreesWithTheModel) {
  std::mt19937 random(20261225);
  DirectoryReader reader;
  for (int round = 0; round < 3000; ++round) {
    // Mostly short directories, now and then longer than a block.
    const std::size_t size =
        round % 100 == 0 ? kDirectoryBlockEntries + random() % 20000 : random() % 120;
    const std::vector<std::string> names = RandomDirectory(random, size);
    std::string wad = WadBytes("PWAD", names);
    // One in three cut short at a random byte of the directory.
    std::size_t whole = names.size();
    const bool cut = round % 3 == 1 && !names.empty();
    if (cut) {
      const std::size_t length = 12 + random() % (wad.size() - 12);
      wad.resize(length);
      whole = (length - 12) / 16;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(names.size()) +
                 " entries" + (cut ? ", cut after " + std::to_string(whole) : ""));
    const std::vector<std::string> read(names.begin(), names.begin() + static_cast<long>(whole));
    const std::vector<ModelLevel> model = ModelLevels(read, cut);
    for (const bool withExtents : {true, false}) {
      SCOPED_TRACE(withExtents ? "with extents" : "without");
      MemorySource source(wad);
      Found found(withExtents);
      Status status = reader.ReadLevels(source, found);
      EXPECT_EQ(status.ok(), !cut);
      ASSERT_EQ(found.levels, withExtents ? model : NamesAndFormats(model))
          << ::testing::PrintToString(read);
    }
  }
}

}  // namespace
