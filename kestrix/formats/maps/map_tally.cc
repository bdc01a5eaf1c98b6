#include "kestrix/formats/maps/map_tally.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The thing's flags as the rules read them: where MBF's rules hold, a Doom
// format thing with the reserved bit keeps only the five lowest.
ThingFlags EffectiveFlags(const MapThing& thing, LevelFormat format, CountingRules rules) {
  ThingFlags flags = thing.flags;
  if (format == LevelFormat::kDoom && rules == CountingRules::kMbf && (flags & kThingMbfReserved)) {
    flags &= ~(kThingBoomNotCoop | kThingBoomNotDeathmatch | kThingFriendly);
  }
  return flags;
}

constexpr ThingFlags kClassFlags = kThingClass1 | kThingClass2 | kThingClass3;

// Doom 64's table, as an index of the tally.
constexpr int kDoom64Table = static_cast<int>(CountingTable::kDoom64);

}  // namespace

std::uint8_t ThingPresence(const MapThing& thing, LevelFormat format, bool hexenClasses,
                           CountingRules rules) {
  const ThingFlags flags = EffectiveFlags(thing, format, rules);
  // Doom 64: a thing spawned later is not there at the start.
  if (flags & kThingSpawnedLater) return 0;
  const std::uint8_t skills = (flags & kThingSkill2 ? 1 : 0) | (flags & kThingSkill3 ? 2 : 0) |
                              (flags & kThingSkill4 ? 4 : 0);
  bool single = (flags & kThingSingle) != 0;
  bool coop = (flags & kThingCoop) != 0;
  if (format == LevelFormat::kDoom && rules != CountingRules::kVanilla &&
      (flags & kThingBoomNotCoop)) {
    coop = false;
  }
  if (hexenClasses && format != LevelFormat::kDoom && !(flags & kClassFlags)) {
    single = false;
    coop = false;
  }
  return static_cast<std::uint8_t>((single ? skills : 0) | (coop ? skills << 3 : 0));
}

bool SectorIsSecret(const MapSector& sector, LevelFormat format, bool boomSecrets) {
  switch (format) {
    case LevelFormat::kDoom: {
      const std::uint32_t special = static_cast<std::uint32_t>(sector.special) & 0xFFFF;
      return special == 9 || (boomSecrets && (special & 0x80));
    }
    case LevelFormat::kHexen:
      return (sector.special & 0x400) != 0;
    case LevelFormat::kUdmf:
      return sector.udmfSecret;
    case LevelFormat::kDoom64:
      return (sector.rawFlags & 0x0020) != 0;
  }
  return false;
}

MapTallier::MapTallier(LevelFormat format, const CountingTables& tables) : tables_(tables) {
  tally_.format = format;
}

void MapTallier::TakeThings(std::span<const MapThing> things, std::uint64_t) {
  tally_.records[0] += things.size();
  const LevelFormat format = tally_.format;
  for (const MapThing& thing : things) {
    const std::int32_t type = thing.type;
    if (type >= 1 && type <= 4) {
      tally_.startPlayers |= 1u << (type - 1);
    } else if (type == 11) {
      ++tally_.deathmatchStarts;
    } else if (type >= 9100 && type <= 9103) {
      tally_.hexenPlayers |= 1u << (type - 9100);
    } else if (type >= 5 && type <= 8) {
      tally_.strifePlayers |= 1u << (type - 5);
    }
    if ((thing.flags & kThingSecret) &&
        (ThingPresence(thing, format, false, CountingRules::kVanilla) & 7)) {
      ++tally_.secretThings;
    }
    for (int table = 0; table < kCountingTableCount; ++table) {
      // Doom 64's table counts the Doom 64 format's things, and no other.
      if ((table == kDoom64Table) != (format == LevelFormat::kDoom64)) continue;
      const ThingClass cls = tables_.tables[table].Of(type);
      if (cls == ThingClass::kOther) continue;
      const bool doomEngine = table == static_cast<int>(CountingTable::kDoomEngine);
      const bool hexenClasses = table == static_cast<int>(CountingTable::kHexen);
      for (int r = 0; r < kCountingRulesCount; ++r) {
        const auto rules = doomEngine ? static_cast<CountingRules>(r) : CountingRules::kVanilla;
        // MBF counts no friend as a kill.
        if (cls == ThingClass::kKill && rules == CountingRules::kMbf &&
            (EffectiveFlags(thing, format, rules) & kThingFriendly)) {
          continue;
        }
        const std::uint8_t presence = ThingPresence(thing, format, hexenClasses, rules);
        for (int bit = 0; bit < 6; ++bit) {
          if (presence & (1u << bit)) {
            ++tally_.counted[table][r][bit][cls == ThingClass::kKill ? 0 : 1];
          }
        }
      }
    }
  }
}

void MapTallier::TakeLinedefs(std::span<const MapLinedef> linedefs, std::uint64_t) {
  tally_.records[1] += linedefs.size();
}

void MapTallier::TakeSidedefs(std::span<const MapSidedef> sidedefs, std::uint64_t) {
  tally_.records[2] += sidedefs.size();
}

void MapTallier::TakeVertexes(std::span<const MapVertex> vertexes, std::uint64_t) {
  tally_.records[3] += vertexes.size();
  if (vertexes.empty()) return;
  double minX = tally_.anyVertex ? tally_.minX : vertexes[0].x;
  double minY = tally_.anyVertex ? tally_.minY : vertexes[0].y;
  double maxX = tally_.anyVertex ? tally_.maxX : vertexes[0].x;
  double maxY = tally_.anyVertex ? tally_.maxY : vertexes[0].y;
  for (const MapVertex& vertex : vertexes) {
    minX = std::min(minX, vertex.x);
    minY = std::min(minY, vertex.y);
    maxX = std::max(maxX, vertex.x);
    maxY = std::max(maxY, vertex.y);
  }
  tally_.minX = minX;
  tally_.minY = minY;
  tally_.maxX = maxX;
  tally_.maxY = maxY;
  tally_.anyVertex = true;
}

void MapTallier::TakeSectors(std::span<const MapSector> sectors, std::uint64_t) {
  tally_.records[4] += sectors.size();
  const LevelFormat format = tally_.format;
  for (const MapSector& sector : sectors) {
    if (SectorIsSecret(sector, format, false)) ++tally_.secrets;
    if (SectorIsSecret(sector, format, true)) ++tally_.boomSecrets;
  }
}

namespace {

// The counts of one class in one mode, from the tally's presence bits.
SkillCounts CountsOf(const std::uint32_t (&counted)[6][2], PlayMode mode, int cls) {
  const int base = mode == PlayMode::kSingle ? 0 : 3;
  return {counted[base][cls], counted[base + 1][cls], counted[base + 2][cls]};
}

}  // namespace

bool CountsBoomSecrets(LevelFormat format, Game game, PortKind port) {
  return format == LevelFormat::kDoom && CountingRulesOf(port) != CountingRules::kVanilla &&
         RunsOnDoomEngine(game);
}

MapStats MapStatsOf(const MapTally& tally, Game game, PortKind port) {
  MapStats stats;
  stats.things = tally.records[0];
  stats.linedefs = tally.records[1];
  stats.sidedefs = tally.records[2];
  stats.vertexes = tally.records[3];
  stats.sectors = tally.records[4];
  if (tally.anyVertex) {
    stats.bounds = MapBounds{static_cast<std::int64_t>(std::floor(tally.minX)),
                             static_cast<std::int64_t>(std::floor(tally.minY)),
                             static_cast<std::int64_t>(std::ceil(tally.maxX)),
                             static_cast<std::int64_t>(std::ceil(tally.maxY))};
  }
  const CountingRules rules = CountingRulesOf(port);
  if (tally.format == LevelFormat::kDoom64) {
    // Doom 64 counts by its own table whatever the game, items and secrets
    // too, the secret things beside the secret sectors.
    const auto& counted = tally.counted[kDoom64Table][static_cast<int>(CountingRules::kVanilla)];
    stats.monsters = CountsOf(counted, PlayMode::kSingle, 0);
    stats.coopMonsters = CountsOf(counted, PlayMode::kCoop, 0);
    stats.items = CountsOf(counted, PlayMode::kSingle, 1);
    stats.coopItems = CountsOf(counted, PlayMode::kCoop, 1);
    stats.secrets = tally.secrets + tally.secretThings;
  } else {
    const auto& counted =
        tally.counted[static_cast<int>(CountingTableOf(game))][static_cast<int>(rules)];
    stats.monsters = CountsOf(counted, PlayMode::kSingle, 0);
    stats.coopMonsters = CountsOf(counted, PlayMode::kCoop, 0);
    if (game != Game::kHexen && game != Game::kStrife) {
      stats.items = CountsOf(counted, PlayMode::kSingle, 1);
      stats.coopItems = CountsOf(counted, PlayMode::kCoop, 1);
      stats.secrets =
          CountsBoomSecrets(tally.format, game, port) ? tally.boomSecrets : tally.secrets;
    }
  }
  stats.playerStarts = static_cast<std::uint32_t>(std::popcount(tally.startPlayers));
  if (game == Game::kHexen) stats.playerStarts += std::popcount(tally.hexenPlayers);
  if (game == Game::kStrife) stats.playerStarts += std::popcount(tally.strifePlayers);
  stats.deathmatchStarts = tally.deathmatchStarts;
  return stats;
}
