#include "levelfinder/level_name.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

// A pattern's row as the test of the eight name bytes takes it, each field a
// number of eight bytes, the first byte in the lowest place.
struct NameTest {
  // The letters of the shape in upper case and the NUL that ends a shorter
  // name; 0 elsewhere.
  std::uint64_t shape;
  // 0xFF at the bytes the shape fixes, 0xDF at its letters: bit 5 is the one
  // bit in which the two cases of an ASCII letter differ (docs/performance.md).
  std::uint64_t shapeMask;
  // The digits are taken down by digitShift bits, the first to the lowest
  // byte, so that the numbers that test them stay small.
  int digitShift;
  std::uint64_t digitPlaces;     // 0x01 at each digit's byte, taken down.
  std::uint64_t excludedDigits;  // The excluded name's digits there; 0: none.
  char lowestDigit;
};

// A byte at its place in a number of eight bytes.
constexpr std::uint64_t ByteAt(char byte, std::size_t place) {
  return std::uint64_t{static_cast<unsigned char>(byte)} << (8 * place);
}

constexpr NameTest NameTestOf(const LevelPatternRow& row) {
  const std::size_t firstDigit = row.shape.find('#');
  NameTest test{0, 0, static_cast<int>(8 * firstDigit), 0, 0, row.lowestDigit};
  std::size_t digit = 0;
  for (std::size_t place = 0; place < row.shape.size(); ++place) {
    const char c = row.shape[place];
    if (c == '#') {
      test.digitPlaces |= ByteAt(1, place - firstDigit);
      if (digit < row.excludedDigits.size()) {
        test.excludedDigits |= ByteAt(row.excludedDigits[digit], place - firstDigit);
      }
      ++digit;
    } else {
      test.shape |= ByteAt(c, place);
      test.shapeMask |= ByteAt('\xDF', place);
    }
  }
  if (row.shape.size() < 8) test.shapeMask |= ByteAt('\xFF', row.shape.size());
  return test;
}

// True when the row can be tested: a shape of 1 to 8 characters, upper-case
// letters and at least one digit, an excluded name of as many digits as the
// shape has, in range.
constexpr bool IsWellFormed(const LevelPatternRow& row) {
  std::size_t digits = 0;
  for (char c : row.shape) {
    if (c == '#') {
      ++digits;
    } else if (c < 'A' || c > 'Z') {
      return false;
    }
  }
  for (char c : row.excludedDigits) {
    if (c < row.lowestDigit || c > '9') return false;
  }
  return !row.shape.empty() && row.shape.size() <= 8 && digits > 0 && row.lowestDigit >= '0' &&
         row.lowestDigit <= '9' &&
         (row.excludedDigits.empty() || row.excludedDigits.size() == digits);
}

template <std::size_t... kIndex>
constexpr auto NameTestsOf(std::index_sequence<kIndex...>) {
  static_assert((IsWellFormed(kLevelPatternRows[kIndex]) && ...));
  return std::array<NameTest, sizeof...(kIndex)>{NameTestOf(kLevelPatternRows[kIndex])...};
}

// Each row's test, computed as the program compiles.
constexpr auto kNameTests = NameTestsOf(std::make_index_sequence<std::size(kLevelPatternRows)>());

// The place of the pattern's row, which stands at the pattern's own place:
// checked as the program compiles.
template <LevelPattern kPattern>
constexpr std::size_t RowPlace() {
  constexpr auto place = static_cast<std::size_t>(kPattern);
  static_assert(
      place < std::size(kLevelPatternRows) && kLevelPatternRows[place].pattern == kPattern,
      "every level pattern has its row in kLevelPatternRows, at its own place");
  return place;
}

// The place of the pattern's row. The switch names each pattern: one that it
// leaves out does not compile (-Wswitch is an error in this build), and the
// one it names must have its row (RowPlace).
constexpr std::size_t RowPlaceOf(LevelPattern levelPattern) {
  switch (levelPattern) {
    case LevelPattern::MapNumber:
      return RowPlace<LevelPattern::MapNumber>();
    case LevelPattern::EpisodeMission:
      return RowPlace<LevelPattern::EpisodeMission>();
  }
  return 0;
}

// True when each byte of digits at the places of the 1 bytes of places is a
// digit from lowest to '9'; the bytes between the places must be letters,
// and the bytes above them do not count. One subtraction and one addition
// test all the places at once: how, with a worked example, in
// docs/performance.md; the test TakesExactlyTheDigitsOfEachPattern tries
// every pair of bytes.
bool AreDigitsInRange(std::uint64_t digits, std::uint64_t places, char lowest) {
  const std::uint64_t fromLowest = digits - places * static_cast<unsigned char>(lowest);
  const std::uint64_t pastNine = digits + places * (0x7F - '9');
  return ((fromLowest | pastNine) & places * 0x80) == 0;
}

}  // namespace

bool IsLevelName(std::uint64_t nameBytes, LevelPattern levelPattern) {
  const NameTest& test = kNameTests[RowPlaceOf(levelPattern)];
  // The bytes between and above the digits are kept: those between are the
  // shape's letters, which no borrow or carry passes, and those above are
  // never looked at.
  const std::uint64_t digits = nameBytes >> test.digitShift;
  return (nameBytes & test.shapeMask) == test.shape &&
         AreDigitsInRange(digits, test.digitPlaces, test.lowestDigit) &&
         (test.excludedDigits == 0 || (digits & test.digitPlaces * 0xFF) != test.excludedDigits);
}

std::uint8_t LevelNameLength(LevelPattern levelPattern) {
  return static_cast<std::uint8_t>(kLevelPatternRows[RowPlaceOf(levelPattern)].shape.size());
}
