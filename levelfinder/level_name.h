// Which entry names are levels of a game.
#ifndef KESTRIX_LEVELFINDER_LEVEL_NAME_H_
#define KESTRIX_LEVELFINDER_LEVEL_NAME_H_

#include <string_view>

#include "levelfinder/variant.h"

// True when name is a level of the pattern: MAP01 to MAP99 for MapNumber,
// E1M1 to E9M9 for EpisodeMission, the ASCII letters in either case.
bool IsLevelName(std::string_view name, LevelPattern levelPattern);

#endif  // KESTRIX_LEVELFINDER_LEVEL_NAME_H_
