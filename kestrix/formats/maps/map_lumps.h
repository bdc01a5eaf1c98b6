// The lumps of a level's map data that kestrix decodes, where each lies in
// the WAD, and the size of a record of each in each binary format.
#ifndef KESTRIX_KESTRIX_FORMATS_MAPS_MAP_LUMPS_H_
#define KESTRIX_KESTRIX_FORMATS_MAPS_MAP_LUMPS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/lump_place.h"
#include "levelfinder/wad_format.h"

// A lump of binary map data that holds records.
enum class MapLump : std::uint8_t { kThings, kLinedefs, kSidedefs, kVertexes, kSectors };

inline constexpr int kMapLumpCount = 5;

// The lump's name: "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS".
std::string_view MapLumpName(MapLump lump);

// The lump of that directory name, or none.
std::optional<MapLump> MapLumpNamed(std::string_view name);

// The bytes of one record of the lump in a binary format (kDoom, kHexen,
// kDoom64); 0 for kUdmf, whose records are TEXTMAP's blocks.
std::size_t MapRecordSize(LevelFormat format, MapLump lump);

// The map lumps of one level, as the directory gives them: the binary lumps
// that are there, or TEXTMAP.
struct MapLumpPlaces {
  LevelFormat format = LevelFormat::kDoom;
  std::optional<LumpPlace> lumps[kMapLumpCount];  // By MapLump.
  std::optional<LumpPlace> textmap;
};

// Takes one directory entry of a level's map data into places: THINGS to
// SECTORS and TEXTMAP by name, the rest passed over. The level rule says
// which entries are the level's and its format.
void TakeMapLumpEntry(const DirectoryEntry& entry, MapLumpPlaces* places);

#endif  // KESTRIX_KESTRIX_FORMATS_MAPS_MAP_LUMPS_H_
