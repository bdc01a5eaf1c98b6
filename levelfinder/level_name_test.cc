#include "levelfinder/level_name.h"

#include <gtest/gtest.h>

#include <string>

#include "levelfinder/wad_format.h"

namespace {

struct NameCase {
  const char* name;
  bool isMapNumber;
  bool isEpisodeMission;
};

const NameCase kNameCases[] = {
    {"MAP01", true, false},   {"map01", true, false},  {"mAp07", true, false},
    {"MAP09", true, false},   {"MAP10", true, false},  {"MAP11", true, false},
    {"MAP20", true, false},   {"MAP30", true, false},  {"MAP90", true, false},
    {"MAP99", true, false},   {"MAP00", false, false}, {"MAP1", false, false},
    {"MAP100", false, false}, {"MAPA1", false, false}, {"MAP0A", false, false},
    {"MBP01", false, false},  {"MAP/1", false, false}, {"MAP:1", false, false},
    {"E1M1", false, true},    {"e1m1", false, true},   {"E9M9", false, true},
    {"e5M3", false, true},    {"E0M1", false, false},  {"E1M0", false, false},
    {"E1M10", false, false},  {"E10M1", false, false}, {"E1N1", false, false},
    {"F1M1", false, false},   {"E:M1", false, false},  {"", false, false},
    {"MAP01 ", false, false}, {" E1M1", false, false},
};

TEST(IsLevelNameTest, RecognisesEachPatternsNames) {
  for (const NameCase& c : kNameCases) {
    EXPECT_EQ(IsLevelName(c.name, LevelPattern::MapNumber), c.isMapNumber) << c.name;
    EXPECT_EQ(IsLevelName(c.name, LevelPattern::EpisodeMission), c.isEpisodeMission) << c.name;
  }
}

// Only the 26 ASCII letters fold: bytes whose low bits match a letter do not.
TEST(IsLevelNameTest, FoldsOnlyAsciiLetters) {
  EXPECT_FALSE(
      IsLevelName("\xCD"
                  "AP01",
                  LevelPattern::MapNumber));
  EXPECT_FALSE(IsLevelName("-AP01", LevelPattern::MapNumber));      // 'M' - 32
  EXPECT_FALSE(IsLevelName("%1M1", LevelPattern::EpisodeMission));  // 'E' - 32
  EXPECT_FALSE(
      IsLevelName("\xC5"
                  "1M1",
                  LevelPattern::EpisodeMission));
}

TEST(IsLevelNameTest, CountsEveryNameOfBothPatterns) {
  int mapNumbers = 0;
  int episodeMissions = 0;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string map = "MAP";
      map += static_cast<char>(a);
      map += static_cast<char>(b);
      mapNumbers += IsLevelName(map, LevelPattern::MapNumber);
      std::string episode = "E";
      episode += static_cast<char>(a);
      episode += 'M';
      episode += static_cast<char>(b);
      episodeMissions += IsLevelName(episode, LevelPattern::EpisodeMission);
    }
  }
  EXPECT_EQ(mapNumbers, 99);
  EXPECT_EQ(episodeMissions, 81);
}

// The first four name bytes of a directory entry named name, as the walk takes them.
std::uint32_t NameStart(const std::string& name) {
  std::string entry = std::string(8, '\x7f') + name;
  entry.resize(16, '\0');
  return NameStartOf(DecodeDirectoryEntry(reinterpret_cast<const unsigned char*>(entry.data())));
}

TEST(MayBeLevelNameTest, TakesThePatternsLettersInEitherCase) {
  struct {
    std::string start;
    bool mayBeMapNumber;
    bool mayBeEpisodeMission;
  } cases[] = {
      {"MAP0", true, false},
      {"map9", true, false},
      {"MaPA", true, false},
      {{"MAP\0", 4}, true, false},
      {"MBP0", false, false},
      {"NAP0", false, false},
      {"MAQ0", false, false},
      {"THIN", false, false},
      {"-AP0", false, false},
      {"\xCD"
       "AP0",
       false, false},
      {"E1M1", false, true},
      {"e9m9", false, true},
      {"ExMy", false, true},
      {"E1N1", false, false},
      {"F1M1", false, false},
      {"%1M1", false, false},
      {"\xC5"
       "1M1",
       false, false},
      {"E1\xCD"
       "1",
       false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MayBeLevelName(NameStart(c.start), LevelPattern::MapNumber), c.mayBeMapNumber)
        << c.start;
    EXPECT_EQ(MayBeLevelName(NameStart(c.start), LevelPattern::EpisodeMission),
              c.mayBeEpisodeMission)
        << c.start;
  }
}

// The walk passes over an entry that this refuses, so no level may be refused.
TEST(MayBeLevelNameTest, PassesEveryLevelName) {
  for (const NameCase& c : kNameCases) {
    std::string name = c.name;
    if (c.isMapNumber) {
      EXPECT_TRUE(MayBeLevelName(NameStart(name), LevelPattern::MapNumber)) << name;
    }
    if (c.isEpisodeMission) {
      EXPECT_TRUE(MayBeLevelName(NameStart(name), LevelPattern::EpisodeMission)) << name;
    }
  }
  for (int a = '0'; a <= '9'; ++a) {
    for (int b = '0'; b <= '9'; ++b) {
      std::string map = {'M', 'A', 'P', static_cast<char>(a), static_cast<char>(b)};
      if (IsLevelName(map, LevelPattern::MapNumber)) {
        EXPECT_TRUE(MayBeLevelName(NameStart(map), LevelPattern::MapNumber)) << map;
      }
      std::string episode = {'e', static_cast<char>(a), 'm', static_cast<char>(b)};
      if (IsLevelName(episode, LevelPattern::EpisodeMission)) {
        EXPECT_TRUE(MayBeLevelName(NameStart(episode), LevelPattern::EpisodeMission)) << episode;
      }
    }
  }
}

}  // namespace
