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

TEST(MapGameNotesTest, KeepsTheGamesThatHoldEveryThingType) {
  const struct {
    std::vector<std::int32_t> types;
    GameSet games;
  } cases[] = {
      {{}, kAllGames},
      {{1, 2, 11}, kAllGames},
      // A zombieman: Doom's engine; an arch-vile too: Doom II alone.
      {{1, 3004, 3004}, GameBit(Game::kDoom) | GameBit(Game::kDoom2) | GameBit(Game::kChex)},
      {{3004, 64, 3004, 1}, GameBit(Game::kDoom2)},
      // The same low bits, other types: each looked up for itself.
      {{3004, 3004 + 64, 3004},
       static_cast<GameSet>(GamesHoldingThing(3004) & GamesHoldingThing(3004 + 64))},
      {{-1, -1}, GamesHoldingThing(-1)},
  };
  for (const auto& c : cases) {
    MapGameNotes notes;
    std::vector<MapThing> things;
    for (std::int32_t type : c.types) things.push_back(ThingOf(type));
    notes.TakeThings(things, 0);
    EXPECT_EQ(notes.thingGames(), c.games) << ::testing::PrintToString(c.types);
    EXPECT_EQ(notes.udmfNamespace(), "");
  }
}

TEST(MapGameNotesTest, KeepsTheNamespaceAsWritten) {
  MapGameNotes notes;
  notes.TakeNamespace("ZDoom");
  EXPECT_EQ(notes.udmfNamespace(), "ZDoom");
}

}  // namespace
