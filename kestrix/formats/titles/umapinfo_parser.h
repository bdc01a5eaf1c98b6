// The parser of UMAPINFO lumps: `MAP NAME { key = value, ... }` entries.
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_UMAPINFO_PARSER_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_UMAPINFO_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrix/formats/titles/map_definition.h"

// Reads the MAP entries of a UMAPINFO lump, each with its levelname as the
// title; an entry with no levelname defines its level without a title.
// Values are strings, numbers or identifiers, or lists of them separated by
// commas. Anything but a MAP entry at the top level, or an entry not closed,
// is a fault.
// At most maxMaps entries are read: past them, a fault.
MapDefinitions ParseUmapinfo(std::string_view text, std::size_t maxMaps = SIZE_MAX);

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_UMAPINFO_PARSER_H_
