#include "kestrix/pictures/geometry_collector.h"

#include <utility>

#include "kestrix/formats/maps/map_tally.h"
#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/pictures/line_kind.h"

namespace {

// A player start: players 1 to 4, and Hexen's 5 to 8 (9100 to 9103, which
// no other game's thing is).
bool IsPlayerStart(std::int32_t type) {
  return (type >= 1 && type <= 4) || (type >= 9100 && type <= 9103);
}

}  // namespace

SpecialNumbering NumberingOfNamespace(std::string_view name) {
  for (const std::string_view doom : {"doom", "heretic", "strife", "zdoomtranslated"}) {
    if (EqualsIgnoringCase(name, doom)) return SpecialNumbering::kDoom;
  }
  return SpecialNumbering::kHexen;
}

GeometryCollector::GeometryCollector(LevelFormat format, bool boomSecrets, LockNumbering locks)
    : format_(format), boomSecrets_(boomSecrets) {
  geometry_.locks = locks;
  switch (format) {
    case LevelFormat::kDoom:
      geometry_.specials = SpecialNumbering::kDoom;
      break;
    case LevelFormat::kHexen:
      geometry_.specials = SpecialNumbering::kHexen;
      break;
    case LevelFormat::kDoom64:
      geometry_.specials = SpecialNumbering::kDoom64;
      break;
    case LevelFormat::kUdmf:
      // Until the namespace says otherwise.
      geometry_.specials = SpecialNumbering::kDoom;
      break;
  }
}

void GeometryCollector::TakeThings(std::span<const MapThing> things, std::uint64_t) {
  for (const MapThing& thing : things) {
    if (IsPlayerStart(thing.type)) geometry_.starts.push_back({thing.x, thing.y, thing.angle});
  }
}

void GeometryCollector::TakeLinedefs(std::span<const MapLinedef> linedefs, std::uint64_t) {
  for (const MapLinedef& linedef : linedefs) {
    GeometryLine line;
    line.v1 = linedef.v1;
    line.v2 = linedef.v2;
    line.secret = (linedef.flags & kLineSecret) != 0;
    line.dontDraw = (linedef.flags & kLineDontDraw) != 0;
    line.special = linedef.special;
    for (int arg = 0; arg < 5; ++arg) line.args[arg] = linedef.args[arg];
    line.lockNumber = linedef.lockNumber;
    geometry_.lines.push_back(line);
    lineSides_.push_back(linedef.front);
    lineSides_.push_back(linedef.back);
  }
}

void GeometryCollector::TakeSidedefs(std::span<const MapSidedef> sidedefs, std::uint64_t) {
  for (const MapSidedef& sidedef : sidedefs) sideSectors_.push_back(sidedef.sector);
}

void GeometryCollector::TakeVertexes(std::span<const MapVertex> vertexes, std::uint64_t) {
  for (const MapVertex& vertex : vertexes) geometry_.vertexes.push_back({vertex.x, vertex.y});
}

void GeometryCollector::TakeSectors(std::span<const MapSector> sectors, std::uint64_t) {
  for (const MapSector& sector : sectors) {
    const bool secret = SectorIsSecret(sector, format_, boomSecrets_);
    geometry_.sectors.push_back({sector.floorHeight, sector.ceilingHeight, secret,
                                 secret && !SectorIsSecret(sector, format_, false)});
  }
}

void GeometryCollector::TakeNamespace(std::string_view name) {
  geometry_.specials = NumberingOfNamespace(name);
}

MapGeometry GeometryCollector::Geometry() {
  auto sectorOf = [&](std::int32_t side) {
    return side >= 0 && static_cast<std::size_t>(side) < sideSectors_.size()
               ? sideSectors_[static_cast<std::size_t>(side)]
               : kNoSector;
  };
  for (std::size_t at = 0; at < geometry_.lines.size(); ++at) {
    geometry_.lines[at].frontSector = sectorOf(lineSides_[2 * at]);
    geometry_.lines[at].backSector = sectorOf(lineSides_[2 * at + 1]);
  }
  sideSectors_ = {};
  lineSides_ = {};
  return std::move(geometry_);
}

bool DrawnByGameRules(const MapGeometry& map) {
  for (const GeometrySector& sector : map.sectors) {
    if (sector.boomSecret) return true;
  }
  MapGeometry other;
  other.specials = map.specials;
  other.locks =
      map.locks == LockNumbering::kDoomKeys ? LockNumbering::kOtherKeys : LockNumbering::kDoomKeys;
  for (const GeometryLine& line : map.lines) {
    if (MarkOfSpecial(map, line) != MarkOfSpecial(other, line)) return true;
  }
  return false;
}

void ApplyGameRules(MapGeometry& map, bool boomSecrets, LockNumbering locks) {
  map.locks = locks;
  if (boomSecrets) return;
  for (GeometrySector& sector : map.sectors) {
    if (sector.boomSecret) sector.secret = sector.boomSecret = false;
  }
}
