// The parser of Eternity's EMAPINFO lumps: `[MAP01]` sections of
// `key = value` lines.
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_EMAPINFO_PARSER_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_EMAPINFO_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrix/formats/titles/map_definition.h"

// Reads the sections of an EMAPINFO lump, each defining the level its header
// names, with its levelname as the title. A value is the rest of its line
// after the key and an optional '=', its words joined by single spaces and
// quotation marks taken off; comments start with #, ; or // where a word
// would, and ; within a word too. Lines before the first section are passed
// over. A header or a quoted string not closed on its line is a fault.
// At most maxMaps sections are read: past them, a fault.
MapDefinitions ParseEmapinfo(std::string_view text, std::size_t maxMaps = SIZE_MAX);

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_EMAPINFO_PARSER_H_
