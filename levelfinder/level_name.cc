#include "levelfinder/level_name.h"

namespace {

// Compares one character with an upper-case ASCII letter, ignoring the case of
// the 26 ASCII letters only.
bool IsLetter(char c, char upper) { return c == upper || c == upper - 'A' + 'a'; }

bool IsDigitInRange(char c, char lowest) { return c >= lowest && c <= '9'; }

}  // namespace

bool IsLevelName(std::string_view name, LevelPattern levelPattern) {
  switch (levelPattern) {
    case LevelPattern::MapNumber:
      // MAP00 is the only two-digit number that is not a level.
      return name.size() == 5 && IsLetter(name[0], 'M') && IsLetter(name[1], 'A') &&
             IsLetter(name[2], 'P') && IsDigitInRange(name[3], '0') &&
             IsDigitInRange(name[4], '0') && !(name[3] == '0' && name[4] == '0');
    case LevelPattern::EpisodeMission:
      return name.size() == 4 && IsLetter(name[0], 'E') && IsDigitInRange(name[1], '1') &&
             IsLetter(name[2], 'M') && IsDigitInRange(name[3], '1');
  }
  return false;
}
