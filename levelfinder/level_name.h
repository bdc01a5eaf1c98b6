// Which entry names are levels of a game.
#ifndef KESTRIX_LEVELFINDER_LEVEL_NAME_H_
#define KESTRIX_LEVELFINDER_LEVEL_NAME_H_

#include <cstdint>
#include <string_view>

#include "levelfinder/variant.h"

// One pattern of level names, as data.
struct LevelPatternRow {
  LevelPattern pattern;
  // The names' shape, at most 8 characters: ASCII letters in upper case,
  // which a name may hold in either case, and '#' for each digit.
  std::string_view shape;
  char lowestDigit;  // Each digit runs from it to '9'.
  // The digits, in order, of the one name of the shape that is not a level;
  // empty when every name of the shape is one.
  std::string_view excludedDigits;
};

// Every pattern's row, in the order of LevelPattern; the build checks that
// each pattern has its row there.
inline constexpr LevelPatternRow kLevelPatternRows[] = {
    {LevelPattern::MapNumber, "MAP##", '0', "00"},    // MAP01 to MAP99.
    {LevelPattern::EpisodeMission, "E#M#", '1', ""},  // E1M1 to E9M9.
};

// True when the name that an entry's eight name bytes hold is a level of the
// pattern. The bytes come as one number, the first in the lowest place
// (NameBytesOf); the name ends at the first NUL byte, and the bytes after it
// do not count. Tests the eight bytes at once, since the walk asks it of
// every entry (docs/performance.md).
bool IsLevelName(std::uint64_t nameBytes, LevelPattern levelPattern);

// The length of every level name of the pattern, that of its shape.
std::uint8_t LevelNameLength(LevelPattern levelPattern);

#endif  // KESTRIX_LEVELFINDER_LEVEL_NAME_H_
