#include "kestrix/formats/wad_facts/map_game_notes.h"

#include "kestrix/formats/maps/thing_tables.h"

void MapGameNotes::TakeThings(std::span<const MapThing> things, std::uint64_t) {
  for (const MapThing& thing : things) {
    Looked& looked = looked_[static_cast<std::uint32_t>(thing.type) % kLookedSize];
    if (looked.type != thing.type || looked.type == -1) {
      looked = {thing.type, GamesHoldingThing(thing.type)};
    }
    thingGames_ &= looked.games;
  }
}

void MapGameNotes::TakeNamespace(std::string_view name) { namespace_ = std::string(name); }
