#include "levelfinder/level_name.h"

namespace {

// The shape of a level name in its eight bytes taken as one number (the first
// byte in the lowest place): the pattern's letters, in upper case, and the
// NUL that ends the name. The mask keeps the bytes that the shape fixes and
// clears bit 5 of the letters, the one bit in which the two cases of an ASCII
// letter differ (docs/performance.md).
constexpr std::uint64_t kMapShape = 'M' | 'A' << 8 | 'P' << 16;
constexpr std::uint64_t kMapShapeMask = 0xFF'0000'DFDFDF;
constexpr std::uint64_t kEpisodeMissionShape = 'E' | 'M' << 16;
constexpr std::uint64_t kEpisodeMissionShapeMask = 0xFF'00DF'00DF;

// True when each byte of digits at the places of the 1 bytes of places is a
// digit from lowest to '9'; the bytes above the highest place do not count.
// One subtraction and one addition test all the places at once: how, with a
// worked example, in docs/performance.md; the test
// TakesExactlyTheDigitsOfEachPattern tries every pair of bytes.
bool AreDigitsInRange(std::uint32_t digits, std::uint32_t places, char lowest) {
  const std::uint32_t fromLowest = digits - places * static_cast<unsigned char>(lowest);
  const std::uint32_t pastNine = digits + places * (0x7F - '9');
  return ((fromLowest | pastNine) & places * 0x80) == 0;
}

}  // namespace

bool IsLevelName(std::uint64_t nameBytes, LevelPattern levelPattern) {
  switch (levelPattern) {
    case LevelPattern::MapNumber: {
      // The fourth and fifth bytes at the bottom; MAP00 is the only
      // two-digit number that is not a level.
      const auto digits = static_cast<std::uint32_t>(nameBytes >> 24);
      return (nameBytes & kMapShapeMask) == kMapShape && AreDigitsInRange(digits, 0x0101, '0') &&
             static_cast<std::uint16_t>(digits) != ('0' | '0' << 8);
    }
    case LevelPattern::EpisodeMission: {
      // The second and fourth bytes.
      const auto digits = static_cast<std::uint32_t>(nameBytes >> 8 & 0xFF00FF);
      return (nameBytes & kEpisodeMissionShapeMask) == kEpisodeMissionShape &&
             AreDigitsInRange(digits, 0x010001, '1');
    }
  }
  return false;
}

std::uint8_t LevelNameLength(LevelPattern levelPattern) {
  return levelPattern == LevelPattern::MapNumber ? 5 : 4;
}
