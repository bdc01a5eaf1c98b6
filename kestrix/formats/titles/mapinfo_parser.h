// The parser of ZMAPINFO and MAPINFO lumps: ZDoom's form with blocks in
// braces, its older form without them, and Hexen's numbered form.
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_MAPINFO_PARSER_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_MAPINFO_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kestrix/formats/titles/map_definition.h"

// An include of another lump or file, by the name written.
struct IncludeDirective {
  std::string name;
  int line = 0;

  bool operator==(const IncludeDirective&) const = default;
};

// A map definition or an include, in the order of the lump.
using MapinfoItem = std::variant<MapDefinition, IncludeDirective>;

// What a ZMAPINFO or MAPINFO lump holds, up to its fault, if any.
struct MapinfoLump {
  std::vector<MapinfoItem> items;
  std::optional<LumpFault> fault;
};

// Reads the level definitions and the includes of a ZMAPINFO or MAPINFO
// lump. A definition is `map NAME TITLE`, `map NAME lookup STRING` or
// `map NAME "$STRING"`, a number as NAME standing for MAPnn; its properties
// follow in a block in braces or, without one, up to the next top-level
// keyword (every definition's own choice). Other definitions (defaultmap,
// cluster, episode, gameinfo, ...) and their blocks are passed over.
// At most maxItems items are read: past them, a fault.
MapinfoLump ParseMapinfo(std::string_view text, std::size_t maxItems = SIZE_MAX);

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_MAPINFO_PARSER_H_
