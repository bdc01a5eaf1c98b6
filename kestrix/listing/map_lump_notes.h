// Each level's map lumps, noted as a WAD's directory is walked: the level
// rule gives each level and its extent (its marker entry and the end of its
// map data), the walk every entry, and a level's lumps are the entries
// within its extent named THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS
// (binary map data) or its TEXTMAP, the entry after its marker (UDMF). An
// entry of those names is kept until the walk has passed the levels it may
// belong to, so that a level whose map data runs over blocks of the walk
// finds it.
#ifndef KESTRIX_KESTRIX_LISTING_MAP_LUMP_NOTES_H_
#define KESTRIX_KESTRIX_LISTING_MAP_LUMP_NOTES_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/maps/map_lumps.h"
#include "kestrix/formats/wad_reader.h"
#include "kestrix/listing/job_budget.h"

// A level as the walk found it, and its map lumps.
struct NotedLevel {
  std::string name;
  LevelExtent extent;
  MapLumpPlaces places;
};

// Notes the levels and their lumps within a budget: each level noted takes
// levelCost bytes from it, each entry kept its own; a level the budget
// cannot hold is given up, and so is every level after it; an entry it
// cannot hold gives up the levels it may belong to too.
class MapLumpNotes final : public DirectoryObserver {
 public:
  // Notes into budget, which outlives this; what was taken is given back
  // when this goes.
  MapLumpNotes(JobBudget& budget, std::size_t levelCost) : budget_(budget), levelCost_(levelCost) {}
  ~MapLumpNotes();
  MapLumpNotes(const MapLumpNotes&) = delete;
  MapLumpNotes& operator=(const MapLumpNotes&) = delete;

  // Takes the next levels the walk found, in directory order, with their
  // extents.
  void TakeLevels(std::span<const FoundLevel> levels, std::span<const LevelExtent> extents);
  void TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t first) override;
  // Takes the end of the walk: the levels whose map data ended with the
  // directory find their lumps.
  void Finish();

  // The levels noted, each with its lumps once Finish has been called.
  std::vector<NotedLevel>& levels() { return levels_; }
  // The levels found: those noted, then those given up.
  std::size_t levelsFound() const { return found_; }
  // The name of the first level given up; none when none was.
  const std::optional<std::string>& firstGivenUp() const { return firstGivenUp_; }

 private:
  // An entry that may be a lump of a level not yet placed.
  struct KeptEntry {
    std::uint64_t index;
    DirectoryEntry entry;
  };

  // Places the levels whose map data lies before the entry at end, and
  // drops the entries kept that no level waiting for its lumps can take.
  void PlaceLevels(std::uint64_t end);
  // Drops the first entry kept.
  void DropFirstKept();
  // Gives up the levels not yet placed and those to come.
  void GiveUpUnplaced();

  JobBudget& budget_;
  const std::size_t levelCost_;
  std::vector<NotedLevel> levels_;
  std::size_t placed_ = 0;      // The levels of levels_ placed.
  std::size_t found_ = 0;       // The levels taken.
  std::uint64_t taken_ = 0;     // The entries taken.
  std::deque<KeptEntry> kept_;  // In directory order.
  bool refused_ = false;        // No level is noted any more.
  std::optional<std::string> firstGivenUp_;
  std::size_t held_ = 0;  // The bytes taken from the budget.
};

#endif  // KESTRIX_KESTRIX_LISTING_MAP_LUMP_NOTES_H_
