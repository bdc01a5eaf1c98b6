#include "levelfinder/level_name.h"

namespace {

// The first four characters of name (at least four long) as one number, the
// first character in the lowest byte.
std::uint32_t NameStart(std::string_view name) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(name[i]);
  return word;
}

// The letters MAP, and E and M at their places in ExMy, as such numbers, in
// upper case.
constexpr std::uint32_t kMapLetters = 'M' | 'A' << 8 | 'P' << 16;
constexpr std::uint32_t kEpisodeMissionLetters = 'E' | 'M' << 16;

// Clear bit 5 of the letters' bytes, and keep no other byte: the two cases of
// an ASCII letter differ in that bit alone, so exactly the two forms of a
// letter turn into its upper case, and no other character does.
constexpr std::uint32_t kMapLettersMask = 0xDFDFDF;
constexpr std::uint32_t kEpisodeMissionLettersMask = 0xDF00DF;

// One comparison: characters below lowest wrap round to large numbers.
bool IsDigitInRange(char c, char lowest) {
  return static_cast<unsigned char>(c - lowest) <= static_cast<unsigned char>('9' - lowest);
}

}  // namespace

bool MayBeLevelName(std::uint32_t nameStart, LevelPattern levelPattern) {
  switch (levelPattern) {
    case LevelPattern::MapNumber:
      return (nameStart & kMapLettersMask) == kMapLetters;
    case LevelPattern::EpisodeMission:
      return (nameStart & kEpisodeMissionLettersMask) == kEpisodeMissionLetters;
  }
  return false;
}

bool IsLevelName(std::string_view name, LevelPattern levelPattern) {
  switch (levelPattern) {
    case LevelPattern::MapNumber:
      // MAP00 is the only two-digit number that is not a level, and two
      // digits give '0' when or-ed together only when both are '0'.
      return name.size() == 5 && MayBeLevelName(NameStart(name), levelPattern) &&
             IsDigitInRange(name[3], '0') && IsDigitInRange(name[4], '0') &&
             (name[3] | name[4]) != '0';
    case LevelPattern::EpisodeMission:
      return name.size() == 4 && MayBeLevelName(NameStart(name), levelPattern) &&
             IsDigitInRange(name[1], '1') && IsDigitInRange(name[3], '1');
  }
  return false;
}
