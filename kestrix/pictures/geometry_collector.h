// Gathers what the pictures draw from a level's records as the map decoder
// (kestrix/formats/maps) hands them on, beside the statistics: the listing
// gives it the same reading through a SplitRecordSink, then draws the
// geometry it gathered.
#ifndef KESTRIX_KESTRIX_PICTURES_GEOMETRY_COLLECTOR_H_
#define KESTRIX_KESTRIX_PICTURES_GEOMETRY_COLLECTOR_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/maps/map_record_sink.h"
#include "kestrix/pictures/map_geometry.h"

// The numbering of the specials of a UDMF namespace: Doom's for doom,
// heretic, strife and zdoomtranslated (in any case), Hexen's for every
// other (hexen, zdoom, eternity, vavoom...).
SpecialNumbering NumberingOfNamespace(std::string_view name);

class GeometryCollector final : public MapRecordSink {
 public:
  // For a level of the format, whose sectors are secret by the statistics'
  // rule with Boom's generalized secret bit or not (boomSecrets), and whose
  // lock numbers name the keys of locks.
  GeometryCollector(LevelFormat format, bool boomSecrets, LockNumbering locks);

  void TakeThings(std::span<const MapThing> things, std::uint64_t first) override;
  void TakeLinedefs(std::span<const MapLinedef> linedefs, std::uint64_t first) override;
  void TakeSidedefs(std::span<const MapSidedef> sidedefs, std::uint64_t first) override;
  void TakeVertexes(std::span<const MapVertex> vertexes, std::uint64_t first) override;
  void TakeSectors(std::span<const MapSector> sectors, std::uint64_t first) override;
  void TakeNamespace(std::string_view name) override;

  // The geometry of the records taken, each line's sides turned into their
  // sidedefs' sectors (a side that names no sidedef is none). Called once,
  // after the reading.
  MapGeometry Geometry();

  // The bytes the collector holds for each record it keeps, beyond the
  // geometry's own.
  static constexpr std::size_t kBytesPerSidedef = sizeof(std::int32_t);
  static constexpr std::size_t kBytesPerLinedef = 2 * sizeof(std::int32_t);

 private:
  LevelFormat format_;
  bool boomSecrets_;
  MapGeometry geometry_;
  std::vector<std::int32_t> sideSectors_;  // By sidedef.
  std::vector<std::int32_t> lineSides_;    // Front, back, by linedef.
};

// True when the map's drawing depends on what the WAD's game and port
// decide, which are known only once every map of the WAD has been read: a
// sector secret by Boom's generalized bit alone, or a line whose lock
// number names another key under the other numbering.
bool DrawnByGameRules(const MapGeometry& map);

// Settles a map collected with Boom's secrets under the game's rules:
// Boom's generalized bit makes a sector secret or not (boomSecrets), and
// its lock numbers name the keys of locks.
void ApplyGameRules(MapGeometry& map, bool boomSecrets, LockNumbering locks);

#endif  // KESTRIX_KESTRIX_PICTURES_GEOMETRY_COLLECTOR_H_
