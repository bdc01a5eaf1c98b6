// The pictures of one WAD's levels (--draw): each level's map gathered by a
// GeometryCollector beside the statistics, in the same reading of its
// lumps, and drawn into the output folder as soon as nothing left to decide
// can change its drawing; a map whose drawing depends on the WAD's game and
// port (a lock number, a sector secret by Boom's bit alone) is held until
// they are decided, then drawn. One map is drawn at a time, its drawing's
// memory (PicturesMemoryOf) taken from the job's budget while it is drawn,
// and each map held from it until drawn.
#ifndef KESTRIX_KESTRIX_LISTING_WAD_PICTURES_H_
#define KESTRIX_KESTRIX_LISTING_WAD_PICTURES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/maps/game.h"
#include "kestrix/formats/maps/port_level.h"
#include "kestrix/listing/job_budget.h"
#include "kestrix/listing/listing_records.h"
#include "kestrix/listing/map_lump_notes.h"
#include "kestrix/listing/title_sources.h"
#include "kestrix/pictures/geometry_collector.h"
#include "kestrix/system/output_folder.h"

// What a map's gathering takes from the budget for each byte of its lumps,
// at most: the geometry (a linedef of 14 bytes or more becomes 56, a vertex
// of 4 becomes 16) in vectors that grow by doubling.
inline constexpr std::size_t kGeometryCostPerLumpByte = 8;

class WadPictures {
 public:
  // Pictures of the levels of the WAD at where, drawn into folder within
  // budget; all of them outlive this.
  WadPictures(JobBudget& budget, OutputFolder& folder, const ListedPath& where);
  ~WadPictures();
  WadPictures(const WadPictures&) = delete;
  WadPictures& operator=(const WadPictures&) = delete;

  // Says where the captions' titles come from (null: none), before Begin.
  void TitleWith(const ResolvedTitles* titles) { titles_ = titles; }
  // Says how many levels were noted, once the walk has ended.
  void Begin(std::size_t levels);

  // The collector for the reading of the noted level at index, whose map
  // lumps hold lumpBytes; null, the level's error said, when the budget
  // cannot hold its map.
  GeometryCollector* StartLevel(std::size_t index, const NotedLevel& level,
                                std::uint64_t lumpBytes);
  // Takes the map that the level's collector gathered: drawn now, or held.
  void EndLevel(std::size_t index);
  // Says why the noted level at index has no pictures.
  void FailLevel(std::size_t index, std::string reason);

  // Draws the maps held under the game and port decided (none: the game
  // whose tables count a level when nothing tells).
  void Decide(Game game, PortKind port);

  // The pictures of the level at index among those the walk found.
  const LevelPicture& PictureOf(std::size_t index) const;

 private:
  // One level's state.
  struct Level {
    std::string name;
    LevelFormat format = LevelFormat::kDoom;
    std::uint64_t markerIndex = 0;
    std::optional<GeometryCollector> collector;
    std::optional<MapGeometry> held;  // Gathered, waiting for the decision.
    std::size_t heldBytes = 0;        // Taken from the budget while gathered or held.
    LevelPicture picture;
  };

  // Draws the level's map and writes its pictures, then lets its map go.
  void Draw(Level& level, const MapGeometry& map);
  // Lets the level's map go, giving its bytes back.
  void Release(Level& level);

  JobBudget& budget_;
  OutputFolder& folder_;
  const ListedPath& where_;
  std::string shownWad_;
  const ResolvedTitles* titles_ = nullptr;
  std::vector<Level> levels_;
};

#endif  // KESTRIX_KESTRIX_LISTING_WAD_PICTURES_H_
