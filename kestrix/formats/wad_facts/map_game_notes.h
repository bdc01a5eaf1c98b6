// What one map tells of the game its WAD is made for, noted as a reader
// gives the map's records: the games whose thing tables hold every thing
// type it places, and its UDMF namespace (MapGameFacts, game_decision.h).
#ifndef KESTRIX_KESTRIX_FORMATS_WAD_FACTS_MAP_GAME_NOTES_H_
#define KESTRIX_KESTRIX_FORMATS_WAD_FACTS_MAP_GAME_NOTES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kestrix/formats/maps/map_record_sink.h"
#include "kestrix/formats/wad_facts/game_set.h"

// Notes one map's things and namespace.
class MapGameNotes final : public MapRecordSink {
 public:
  void TakeThings(std::span<const MapThing> things, std::uint64_t first) override;
  void TakeNamespace(std::string_view name) override;

  // The games whose tables hold every thing type given: every game when
  // none was.
  GameSet thingGames() const { return thingGames_; }
  // The namespace as written; empty when none was given.
  const std::string& udmfNamespace() const { return namespace_; }

 private:
  // The types looked up last, by the low bits of the type: a map places
  // few types, many times each.
  struct Looked {
    std::int32_t type = -1;
    GameSet games = 0;
  };
  static constexpr std::size_t kLookedSize = 64;

  GameSet thingGames_ = kAllGames;
  std::string namespace_;
  Looked looked_[kLookedSize];
};

#endif  // KESTRIX_KESTRIX_FORMATS_WAD_FACTS_MAP_GAME_NOTES_H_
