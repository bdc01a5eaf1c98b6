#include "levelfinder/level_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "levelfinder/wad_format.h"

namespace {

// The eight name bytes of a directory entry whose name field holds bytes,
// filled up with NUL bytes, as the walk takes them.
std::uint64_t NameBytes(std::string bytes) {
  bytes.resize(kLumpNameSize, '\0');
  std::string entry = std::string(8, '\x7f') + bytes;
  return NameBytesOf(DecodeDirectoryEntry(reinterpret_cast<const unsigned char*>(entry.data())));
}

// Names and the patterns whose level each is; every pattern is asked of each.
struct NameCase {
  std::string bytes;
  std::vector<LevelPattern> levelOf;
};

const LevelPattern kMap = LevelPattern::MapNumber;
const LevelPattern kEpisode = LevelPattern::EpisodeMission;

const NameCase kNameCases[] = {
    {"MAP01", {kMap}},
    {"map01", {kMap}},
    {"mAp07", {kMap}},
    {"MAP09", {kMap}},
    {"MAP10", {kMap}},
    {"MAP11", {kMap}},
    {"MAP20", {kMap}},
    {"MAP30", {kMap}},
    {"MAP90", {kMap}},
    {"MAP99", {kMap}},
    {"MAP00", {}},
    {"MAP1", {}},
    {"MAP100", {}},
    {"MAPA1", {}},
    {"MAP0A", {}},
    {"MBP01", {}},
    {"MAP/1", {}},
    {"MAP:1", {}},
    {"E1M1", {kEpisode}},
    {"e1m1", {kEpisode}},
    {"E9M9", {kEpisode}},
    {"e5M3", {kEpisode}},
    {"E0M1", {}},
    {"E1M0", {}},
    {"E1M10", {}},
    {"E10M1", {}},
    {"E1N1", {}},
    {"F1M1", {}},
    {"E:M1", {}},
    {"", {}},
    {"MAP01 ", {}},
    {" E1M1", {}},
    // Only the 26 ASCII letters fold: bytes whose low bits match a letter do not.
    {"\xCD"
     "AP01",
     {}},
    {"-AP01", {}},
    {"MA\xD0"
     "01",
     {}},
    {"m\x01p01", {}},
    {"%1M1", {}},
    {"\xC5"
     "1M1",
     {}},
    {"E1\xCD"
     "1",
     {}},
    {"e1-1", {}},
    // The name ends at its first NUL byte: what follows it does not count,
    // and a level's letters and digits followed by anything but NUL are no
    // level.
    {std::string("MAP01\0AB", 8), {kMap}},
    {std::string("MAP01\0\xff\x01", 8), {kMap}},
    {std::string("MAP01\x01\0\0", 8), {}},
    {"MAP01MAP", {}},
    {"MAP01\x80", {}},
    {std::string("E1M1\0MAP", 8), {kEpisode}},
    {std::string("E1M1\0\xff\xff\xff", 8), {kEpisode}},
    {"E1M1\xff", {}},
    {"E1M1E1M1", {}},
    {std::string("\0MAP01\0\0", 8), {}},
    {std::string("MAP\0"
                 "01",
                 6),
     {}},
    {std::string("E1\0M1", 6), {}},
};

TEST(IsLevelNameTest, TakesEachPatternsNamesAndNoOthers) {
  for (const NameCase& c : kNameCases) {
    for (const LevelPatternRow& row : kLevelPatternRows) {
      const bool isLevel = std::ranges::count(c.levelOf, row.pattern) > 0;
      EXPECT_EQ(IsLevelName(NameBytes(c.bytes), row.pattern), isLevel)
          << "\"" << c.bytes << "\" as " << row.shape;
      // A level's name is as long as every name of its pattern.
      if (isLevel) {
        EXPECT_EQ(c.bytes.substr(0, c.bytes.find('\0')).size(), LevelNameLength(row.pattern))
            << c.bytes;
      }
    }
  }
}

// The digits' places in the row's shape.
std::vector<std::size_t> DigitPlaces(const LevelPatternRow& row) {
  std::vector<std::size_t> places;
  for (std::size_t place = 0; place < row.shape.size(); ++place) {
    if (row.shape[place] == '#') places.push_back(place);
  }
  return places;
}

// The row's first name in the order of its digits: each digit its lowest,
// but for the excluded name.
std::string FirstName(const LevelPatternRow& row) {
  std::string name(row.shape);
  for (std::size_t place : DigitPlaces(row)) name[place] = row.lowestDigit;
  if (!row.excludedDigits.empty()) ++name[DigitPlaces(row).back()];
  return name;
}

bool IsDigitOf(int c, const LevelPatternRow& row) { return c >= row.lowestDigit && c <= '9'; }

// Every pair of bytes as two of a pattern's digits (any others their lowest),
// the bytes after the name set: the test of all digits at once takes exactly
// the digits in range, but for the excluded name.
TEST(IsLevelNameTest, TakesExactlyTheDigitsOfEachPattern) {
  for (const LevelPatternRow& row : kLevelPatternRows) {
    SCOPED_TRACE(std::string(row.shape));
    const std::vector<std::size_t> places = DigitPlaces(row);
    ASSERT_GE(places.size(), 2u) << "a pattern of one digit wants a sweep of its own";
    std::string lowest(row.shape);
    for (std::size_t place : places) lowest[place] = row.lowestDigit;
    for (std::size_t first = 0; first < places.size(); ++first) {
      for (std::size_t second = first + 1; second < places.size(); ++second) {
        for (int a = 0; a < 256; ++a) {
          for (int b = 0; b < 256; ++b) {
            std::string name = lowest;
            name[places[first]] = static_cast<char>(a);
            name[places[second]] = static_cast<char>(b);
            std::string digits;
            for (std::size_t place : places) digits += name[place];
            const bool isLevel =
                IsDigitOf(a, row) && IsDigitOf(b, row) && digits != row.excludedDigits;
            std::string bytes = name + '\0' + '\xff' + '\x80';
            bytes.resize(kLumpNameSize, '\x01');
            ASSERT_EQ(IsLevelName(NameBytes(bytes), row.pattern), isLevel) << a << " " << b;
          }
        }
      }
    }
  }
}

// Each letter of a pattern's shape in its other case is the same letter; with
// its bit 6 or bit 7 flipped it is another byte, and the name no level.
TEST(IsLevelNameTest, FoldsOnlyTheCaseOfEachPatternsLetters) {
  for (const LevelPatternRow& row : kLevelPatternRows) {
    const std::string name = FirstName(row);
    ASSERT_TRUE(IsLevelName(NameBytes(name), row.pattern)) << name;
    for (std::size_t place = 0; place < name.size(); ++place) {
      if (row.shape[place] == '#') continue;
      for (int flip : {0x20, 0x40, 0x80}) {
        std::string changed = name;
        changed[place] = static_cast<char>(changed[place] ^ flip);
        EXPECT_EQ(IsLevelName(NameBytes(changed), row.pattern), flip == 0x20) << changed;
      }
    }
  }
}

// A pattern's name followed by anything but NUL, or with a NUL inside or
// before it, is no level; after its NUL any bytes may follow.
TEST(IsLevelNameTest, TakesEachPatternsNameUpToItsFirstNulByte) {
  for (const LevelPatternRow& row : kLevelPatternRows) {
    const std::string name = FirstName(row);
    if (name.size() == kLumpNameSize) continue;
    for (int after = 0; after < 256; ++after) {
      std::string bytes = name + static_cast<char>(after);
      EXPECT_EQ(IsLevelName(NameBytes(bytes), row.pattern), after == 0) << after;
      bytes = name + '\0' + static_cast<char>(after);
      EXPECT_TRUE(IsLevelName(NameBytes(bytes), row.pattern)) << after;
    }
    for (std::size_t place = 0; place < name.size(); ++place) {
      std::string cut = name;
      cut.insert(place, 1, '\0');
      EXPECT_FALSE(IsLevelName(NameBytes(cut), row.pattern)) << place;
    }
  }
}

}  // namespace
