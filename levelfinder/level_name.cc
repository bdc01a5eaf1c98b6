#include "levelfinder/level_name.h"

#include <cstdint>

namespace {

// The first count characters of name (count at most 4 and at most its length)
// as one number, the first character in the lowest byte.
std::uint32_t Characters(std::string_view name, int count) {
  std::uint32_t word = 0;
  for (int i = count - 1; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(name[i]);
  return word;
}

// The letters MAP as such a number, in upper case.
constexpr std::uint32_t kMapLetters = 'M' | 'A' << 8 | 'P' << 16;

// Clears bit 5 of each letter's byte: the two cases of an ASCII letter differ
// in that bit alone, so exactly the two forms of a letter turn into its upper
// case, and no other character does.
constexpr std::uint32_t kUpperCaseMask = 0xDFDFDF;

bool IsDigitInRange(char c, char lowest) { return c >= lowest && c <= '9'; }

// Compares one character with an upper-case ASCII letter in either case.
bool IsLetter(char c, char upper) { return (static_cast<unsigned char>(c) & 0xDF) == upper; }

}  // namespace

bool IsLevelName(std::string_view name, LevelPattern levelPattern) {
  switch (levelPattern) {
    case LevelPattern::MapNumber:
      // The walk asks this of every entry, so the three letters are compared
      // at once. MAP00 is the only two-digit number that is not a level.
      return name.size() == 5 && (Characters(name, 3) & kUpperCaseMask) == kMapLetters &&
             IsDigitInRange(name[3], '0') && IsDigitInRange(name[4], '0') &&
             !(name[3] == '0' && name[4] == '0');
    case LevelPattern::EpisodeMission:
      return name.size() == 4 && IsLetter(name[0], 'E') && IsDigitInRange(name[1], '1') &&
             IsLetter(name[2], 'M') && IsDigitInRange(name[3], '1');
  }
  return false;
}
