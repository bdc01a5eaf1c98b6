// What the pictures draw of a level: its vertexes, its lines with the sectors
// on their sides, its sectors' heights and secrets, and its player starts,
// the same for every map format. The map decoder's records fill it: the
// lines' sectors are those of their sidedefs, and the flags, the secrets and
// the starts are read by the rules of the format and the game.
#ifndef KESTRIX_KESTRIX_PICTURES_MAP_GEOMETRY_H_
#define KESTRIX_KESTRIX_PICTURES_MAP_GEOMETRY_H_

#include <cstdint>
#include <vector>

// Which numbers a map's line specials are.
enum class SpecialNumbering : std::uint8_t {
  // Doom's line types, with Boom's generalized ones: the Doom format, and
  // UDMF's doom, heretic, strife and zdoomtranslated namespaces.
  kDoom,
  // Hexen's action specials, with ZDoom's: the Hexen format, and UDMF's
  // hexen, zdoom, eternity and vavoom namespaces.
  kHexen,
  // Doom 64's: an action in the low 9 bits, the keys above it.
  kDoom64,
};

// Which keys a lock number names.
enum class LockNumbering : std::uint8_t {
  // Doom's keys, as ZDoom numbers them (1 to 6 the cards and skulls, 100
  // any key, 101 and 229 all of them, 129 to 134 a colour): maps for Doom,
  // Doom II and Chex Quest.
  kDoomKeys,
  // The keys of another game (Heretic's, Hexen's, Strife's), drawn alike.
  kOtherKeys,
};

// A vertex, in map units (Doom's y axis points north).
struct GeometryVertex {
  double x = 0;
  double y = 0;
};

// No sector on that side of a line.
inline constexpr std::int32_t kNoSector = -1;

// A line. Indexes are the file's word: they may name no record, and such a
// line, or a side's sector that is no record, is drawn as if it were not.
struct GeometryLine {
  std::uint32_t v1 = 0;
  std::uint32_t v2 = 0;
  std::int32_t frontSector = kNoSector;  // The front sidedef's sector.
  std::int32_t backSector = kNoSector;   // The back sidedef's; kNoSector: one-sided.
  bool secret = false;                   // Flagged secret (0x0020): shown as a wall.
  bool dontDraw = false;                 // Flagged never on the map (0x0080, UDMF dontdraw).
  std::int32_t special = 0;              // As written: Doom 64's key bits included.
  std::int32_t args[5] = {};             // The Hexen format's and UDMF's.
  std::int32_t lockNumber = 0;           // UDMF's locknumber; 0: none.
};

// A sector.
struct GeometrySector {
  double floorHeight = 0;
  double ceilingHeight = 0;
  bool secret = false;  // A secret area, as the statistics count them.
  // Secret by Boom's generalized bit alone, which only some ports read.
  bool boomSecret = false;
};

// A player start: where a player begins, facing angle degrees (0 east, 90
// north).
struct GeometryStart {
  double x = 0;
  double y = 0;
  std::int32_t angle = 0;
};

// A level's map, as drawn.
struct MapGeometry {
  SpecialNumbering specials = SpecialNumbering::kDoom;
  LockNumbering locks = LockNumbering::kDoomKeys;
  std::vector<GeometryVertex> vertexes;
  std::vector<GeometryLine> lines;
  std::vector<GeometrySector> sectors;
  std::vector<GeometryStart> starts;
};

#endif  // KESTRIX_KESTRIX_PICTURES_MAP_GEOMETRY_H_
