// Which entry names are levels of a game.
#ifndef KESTRIX_LEVELFINDER_LEVEL_NAME_H_
#define KESTRIX_LEVELFINDER_LEVEL_NAME_H_

#include <cstdint>
#include <string_view>

#include "levelfinder/variant.h"

// True when name is a level of the pattern: MAP01 to MAP99 for MapNumber,
// E1M1 to E9M9 for EpisodeMission, the ASCII letters in either case.
bool IsLevelName(std::string_view name, LevelPattern levelPattern);

// True when a name whose first four characters are nameStart (the first in
// the lowest byte) has the pattern's letters at their places (MAP, or E and
// M), in either case; false means it cannot be a level, whatever follows. The
// walk asks this of every entry before decoding it.
bool MayBeLevelName(std::uint32_t nameStart, LevelPattern levelPattern);

#endif  // KESTRIX_LEVELFINDER_LEVEL_NAME_H_
