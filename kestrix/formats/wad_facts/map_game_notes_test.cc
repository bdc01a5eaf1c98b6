#include "kestrix/formats/wad_facts/map_game_notes.h"

#include <gtest/gtest.h>

#include <vector>

#include "kestrix/formats/maps/thing_tables.h"

namespace {

MapThing ThingOf(std::int32_t type) {
  MapThing thing;
  thing.type = type;
  return thing;
}

// The games of every type given, whatever the table says of each: the
// types looked up again where their low bits meet.
TEST(MapGameNotesTest, KeepsTheGamesThatHoldEveryThingType) {
  const std::vector<std::int32_t> cases[] = {
      {}, {1, 2, 11}, {1, 3004, 3004}, {3004, 64, 3004, 1}, {3004, 3004 + 64, 3004}, {-1, -1},
  };
  for (const std::vector<std::int32_t>& types : cases) {
    MapGameNotes notes;
    std::vector<MapThing> things;
    GameSet games = kAllGames;
    for (std::int32_t type : types) {
      things.push_back(ThingOf(type));
      games &= GamesHoldingThing(type);
    }
    notes.TakeThings(things, 0);
    EXPECT_EQ(notes.thingGames(), games) << ::testing::PrintToString(types);
    EXPECT_EQ(notes.udmfNamespace(), "");
  }
  // A Wolfenstein SS and a baron: of Doom II's table alone together.
  MapGameNotes doom2;
  const MapThing both[] = {ThingOf(84), ThingOf(3003)};
  doom2.TakeThings(both, 0);
  EXPECT_EQ(doom2.thingGames(), GameBit(Game::kDoom2));
}

TEST(MapGameNotesTest, KeepsTheNamespaceAsWritten) {
  MapGameNotes notes;
  notes.TakeNamespace("ZDoom");
  EXPECT_EQ(notes.udmfNamespace(), "ZDoom");
}

}  // namespace
