// What each map holds: a sink that counts a level's records as a reader
// gives them, under every counting table and every port's rules at once, so
// that one reading serves whatever the whole WAD later shows of its game and
// port; and the level's statistics for one game and port from that tally.
#ifndef KESTRIX_KESTRIX_FORMATS_MAPS_MAP_TALLY_H_
#define KESTRIX_KESTRIX_FORMATS_MAPS_MAP_TALLY_H_

#include <cstdint>
#include <optional>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/maps/game.h"
#include "kestrix/formats/maps/map_record_sink.h"
#include "kestrix/formats/maps/port_level.h"
#include "kestrix/formats/maps/thing_tables.h"

// The skills counted: easy is skill 2 (and 1), medium 3, hard 4 (and 5).
enum class Skill : std::uint8_t { kEasy, kMedium, kHard };

// The ways of play counted: single player and cooperative.
enum class PlayMode : std::uint8_t { kSingle, kCoop };

// In which of the six (mode, skill) pairs a thing appears: bit mode * 3 +
// skill. The rules of docs/map-statistics.md, for a thing of the format,
// counted by a game with Hexen's class flags (hexenClasses) or not, under
// the port's rules.
std::uint8_t ThingPresence(const MapThing& thing, LevelFormat format, bool hexenClasses,
                           CountingRules rules);

// True when the sector is secret in the format, where Boom's generalized
// secret bit counts (boomSecrets) or not.
bool SectorIsSecret(const MapSector& sector, LevelFormat format, bool boomSecrets);

// True when Boom's generalized secret bit counts in a level of the format,
// made for the game, under the port: a Doom-format level of a Doom-engine
// game, under any port but vanilla.
bool CountsBoomSecrets(LevelFormat format, Game game, PortKind port);

// Counts at each skill.
struct SkillCounts {
  std::uint64_t easy = 0;
  std::uint64_t medium = 0;
  std::uint64_t hard = 0;

  bool operator==(const SkillCounts&) const = default;
};

// [min_x, min_y, max_x, max_y] over the vertexes, the minimum rounded down
// and the maximum up.
struct MapBounds {
  std::int64_t minX = 0;
  std::int64_t minY = 0;
  std::int64_t maxX = 0;
  std::int64_t maxY = 0;

  bool operator==(const MapBounds&) const = default;
};

// A level's "stats". A count is none where the game tallies no such thing
// (Hexen's and Strife's items and secrets).
struct MapStats {
  std::uint64_t things = 0;
  std::uint64_t linedefs = 0;
  std::uint64_t sidedefs = 0;
  std::uint64_t vertexes = 0;
  std::uint64_t sectors = 0;
  std::optional<MapBounds> bounds;  // None without vertexes.
  std::optional<std::uint64_t> secrets;
  std::optional<SkillCounts> monsters;
  std::optional<SkillCounts> items;
  std::optional<SkillCounts> coopMonsters;
  std::optional<SkillCounts> coopItems;
  std::uint32_t playerStarts = 0;  // Distinct players, 1 to 4 (to 8 in Hexen and Strife).
  std::uint32_t deathmatchStarts = 0;

  bool operator==(const MapStats&) const = default;
};

// What a level's records add up to, before its game and port are known.
struct MapTally {
  LevelFormat format = LevelFormat::kDoom;
  std::uint64_t records[5] = {};  // By MapLump.
  bool anyVertex = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // Things that count, by table, rules, presence bit and class (kill, item).
  std::uint32_t counted[kCountingTableCount][kCountingRulesCount][6][2] = {};
  std::uint64_t secrets = 0;        // As the format itself reads them.
  std::uint64_t boomSecrets = 0;    // With Boom's generalized secret bit.
  std::uint64_t secretThings = 0;   // Doom 64's secret things in single player at some skill.
  std::uint32_t startPlayers = 0;   // Players 1 to 4, bits 0 to 3.
  std::uint32_t hexenPlayers = 0;   // Hexen's 9100 to 9103, players 5 to 8.
  std::uint32_t strifePlayers = 0;  // Strife's 5 to 8.
  std::uint32_t deathmatchStarts = 0;
};

// Counts a level's records as a reader gives them.
class MapTallier final : public MapRecordSink {
 public:
  // A tallier for a level of the format, counting things by the tables.
  MapTallier(LevelFormat format, const CountingTables& tables);

  void TakeThings(std::span<const MapThing> things, std::uint64_t first) override;
  void TakeLinedefs(std::span<const MapLinedef> linedefs, std::uint64_t first) override;
  void TakeSidedefs(std::span<const MapSidedef> sidedefs, std::uint64_t first) override;
  void TakeVertexes(std::span<const MapVertex> vertexes, std::uint64_t first) override;
  void TakeSectors(std::span<const MapSector> sectors, std::uint64_t first) override;

  const MapTally& tally() const { return tally_; }

 private:
  const CountingTables& tables_;
  MapTally tally_;
};

// The level's statistics for the game it is played in and the port it
// needs.
MapStats MapStatsOf(const MapTally& tally, Game game, PortKind port);

#endif  // KESTRIX_KESTRIX_FORMATS_MAPS_MAP_TALLY_H_
