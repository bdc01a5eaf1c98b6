// What --stats tells of one WAD: each level's statistics, and the game and
// the source port the WAD needs, each with the evidence that decided
// (docs/map-statistics.md, "In the listing"). Noted as the directory is
// walked (the levels and their map lumps, the signature lumps, GAMEINFO,
// COMPLVL), read once it has been: the DEHACKED patches first, whose thing
// changes the counting takes, then each level's map lumps, the levels in
// the order of their lumps in the file, each level's lumps read once for
// its tally, its port features and what it tells of the game (and, with
// --draw, its map for its pictures). The game and
// the port are decided once every level has been read, and each level's
// statistics follow from its tally under them.
#ifndef KESTRIX_KESTRIX_LISTING_WAD_STATS_H_
#define KESTRIX_KESTRIX_LISTING_WAD_STATS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/maps/map_reader.h"
#include "kestrix/formats/maps/map_tally.h"
#include "kestrix/formats/maps/port_features.h"
#include "kestrix/formats/wad_facts/game_decision.h"
#include "kestrix/formats/wad_facts/wad_fact_notes.h"
#include "kestrix/listing/job_budget.h"
#include "kestrix/listing/listing_records.h"
#include "kestrix/listing/map_lump_notes.h"
#include "kestrix/listing/title_sources.h"
#include "kestrix/listing/wad_pictures.h"

// The most bytes read of a GAMEINFO lump, and of a COMPLVL lump, whose
// word is the whole lump: more is no declaration.
inline constexpr std::size_t kMaxGameInfoBytes = 64 * 1024;
inline constexpr std::size_t kMaxComplevelBytes = 64;

// The levels that one WAD of an archive reads from behind the place its
// reading has reached, at most: a member is inflated again from its start
// for each. A WAD's map lumps read in all come to at most kMapReadFactor
// times its size, however its levels share them.
inline constexpr std::size_t kMaxMemberRereads = 4;
inline constexpr std::uint64_t kMapReadFactor = 2;

// The most warnings of the statistics kept for a WAD; one more line says
// that others were left out.
inline constexpr std::size_t kMaxStatsWarnings = 64;

class WadStats {
 public:
  // Statistics within budget, read with reader, which outlive this; of a
  // WAD in an archive (inArchive) or a file. With pictures (which outlives
  // this), each level's reading gathers its map for them too, and they are
  // drawn as the reading and the decision allow.
  WadStats(JobBudget& budget, MapReader& reader, bool inArchive, WadPictures* pictures = nullptr);

  // What the walk of the directory feeds: the levels with their extents,
  // and every entry to each observer.
  void TakeLevels(std::span<const FoundLevel> levels, std::span<const LevelExtent> extents);
  DirectoryObserver& LumpNotes() { return lumps_; }
  DirectoryObserver& FactNotes() { return facts_; }

  // Names the level at index among those noted so, after the walk: a map
  // member's level, named after the member.
  void NameLevel(std::size_t index, std::string name);

  // Once the directory has been walked: reads from wad the patches given
  // (the DEHACKED and BEX lumps and files, in the order applied), its
  // GAMEINFO and COMPLVL and the levels' map lumps.
  void Read(ByteSource& wad, std::span<const HeldTitleLump* const> patches);

  // Decides the game from what was read and the evidence given (the
  // release the WAD's digests are, the Game field of its text file; empty:
  // none), the port, and each level's statistics.
  void Decide(const IwadRelease* release, std::string_view textFileGame);

  // The game, once decided: none when nothing tells.
  const std::optional<GameDecision>& DecidedGame() const { return game_; }
  // The port, once decided.
  const PortDecision& DecidedPort() const { return port_; }
  // The statistics of the level at index among those the walk found, once
  // decided: none when they are not known.
  const std::optional<MapStats>& StatsOf(std::size_t index) const;
  // What the statistics warned of, at most kMaxStatsWarnings and a line.
  std::span<const std::string> Warnings() const { return warnings_; }

 private:
  // What the reading of one level's lumps gave.
  struct LevelReading {
    std::optional<MapTally> tally;  // None when its lumps could not be read.
    GameSet thingGames = 0;
    std::string udmfNamespace;
    std::optional<MapStats> stats;
  };

  // Reads a lump of at most maxBytes at place; none, with a warning, when it
  // cannot be read.
  std::optional<std::string> ReadSmallLump(ByteSource& wad, std::string_view name,
                                           const LumpPlace& place, std::size_t maxBytes);
  // Reads each noted level's map lumps, in the order they lie in the file.
  void ReadMaps(ByteSource& wad, const CountingTables& tables);
  // Keeps a warning, within kMaxStatsWarnings.
  void Warn(std::string text);

  MapReader& reader_;
  const bool inArchive_;
  WadPictures* const pictures_;
  MapLumpNotes lumps_;
  WadFactNotes facts_;
  std::vector<LevelReading> readings_;  // By noted level.
  PortFeatures features_;
  std::optional<PortKind> declared_;
  std::optional<std::string> gameInfoIwad_;
  std::optional<GameDecision> game_;
  PortDecision port_;
  std::vector<std::string> warnings_;
  std::size_t warningsLeftOut_ = 0;
};

#endif  // KESTRIX_KESTRIX_LISTING_WAD_STATS_H_
