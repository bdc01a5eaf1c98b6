// The facts of levels and WADs that the writers' tests hand on: a level's
// statistics with every count, Hexen's with the nulls of a game that
// tallies no items or secrets, and a WAD's end with its game, a declared
// port, a text file and digests.
#ifndef KESTRIX_TESTS_SUPPORT_LISTED_FACTS_H_
#define KESTRIX_TESTS_SUPPORT_LISTED_FACTS_H_

#include "kestrix/listing/listing_records.h"

// A level's statistics, counts by their place.
inline MapStats SomeStats() {
  MapStats stats;
  stats.things = 162;
  stats.linedefs = 1069;
  stats.sidedefs = 1301;
  stats.vertexes = 1015;
  stats.sectors = 142;
  stats.bounds = MapBounds{-768, -4864, 3264, 128};
  stats.secrets = 3;
  stats.monsters = SkillCounts{20, 31, 45};
  stats.items = SkillCounts{10, 10, 12};
  stats.coopMonsters = SkillCounts{21, 32, 46};
  stats.coopItems = SkillCounts{11, 11, 13};
  stats.playerStarts = 4;
  stats.deathmatchStarts = 8;
  return stats;
}

// Hexen's statistics: no items or secrets tallied, no vertexes.
inline MapStats HexenStats() {
  MapStats stats;
  stats.things = 2;
  stats.monsters = SkillCounts{1, 1, 1};
  stats.coopMonsters = SkillCounts{1, 2, 2};
  stats.playerStarts = 5;
  return stats;
}

// A WAD's end with its game, a declared port, a text file and digests.
struct SomeEnd {
  WadPlayFacts play{
      GameDecision{Game::kDoom2, GameEvidenceKind::kLevelNames},
      {{PortKind::kMbf, {}},
       "COMPLVL",
       PortLevel{PortKind::kBoom, {}},
       "linedef types",
       {"MAP01: linedef 7: generalized type 0x3082"}},
      WadTextFile{"scythe\xff.txt", {{"Title", "Scythe"}, {"Game", "Doom II\nor Doom"}}}};
  WadHashFacts hash{WadDigests{"7b247eeb6a15ce9deeb652b82eb73f7b",
                               "c72de2af7e2d0c17f6213e751a167e2f1913278aaf37ae6957854fe3cd6588ca"},
                    nullptr};
};

#endif  // KESTRIX_TESTS_SUPPORT_LISTED_FACTS_H_
