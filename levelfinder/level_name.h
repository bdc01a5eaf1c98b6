// Which entry names are levels of a game.
#ifndef KESTRIX_LEVELFINDER_LEVEL_NAME_H_
#define KESTRIX_LEVELFINDER_LEVEL_NAME_H_

#include <cstdint>

#include "levelfinder/variant.h"

// True when the name that an entry's eight name bytes hold is a level of the
// pattern: MAP01 to MAP99 for MapNumber, E1M1 to E9M9 for EpisodeMission,
// the ASCII letters in either case. The bytes come as one number, the first
// in the lowest place (NameBytesOf); the name ends at the first NUL byte, and
// the bytes after it do not count. Tests the eight bytes at once, since the
// walk asks it of every entry (docs/performance.md).
bool IsLevelName(std::uint64_t nameBytes, LevelPattern levelPattern);

// The length of every level name of the pattern: 5 for MAPxy, 4 for ExMy.
std::uint8_t LevelNameLength(LevelPattern levelPattern);

#endif  // KESTRIX_LEVELFINDER_LEVEL_NAME_H_
