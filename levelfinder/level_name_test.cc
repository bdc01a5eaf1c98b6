#include "levelfinder/level_name.h"

#include <gtest/gtest.h>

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

bool IsMapNumber(const std::string& bytes) {
  return IsLevelName(NameBytes(bytes), LevelPattern::MapNumber);
}

bool IsEpisodeMission(const std::string& bytes) {
  return IsLevelName(NameBytes(bytes), LevelPattern::EpisodeMission);
}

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
    EXPECT_EQ(IsMapNumber(c.name), c.isMapNumber) << c.name;
    EXPECT_EQ(IsEpisodeMission(c.name), c.isEpisodeMission) << c.name;
  }
}

// Only the 26 ASCII letters fold: bytes whose low bits match a letter do not.
TEST(IsLevelNameTest, FoldsOnlyAsciiLetters) {
  for (const char* name : {"\xCD"
                           "AP01",
                           "-AP01",
                           "MA\xD0"
                           "01",
                           "m\x01p01"}) {
    EXPECT_FALSE(IsMapNumber(name)) << name;
  }
  for (const char* name : {"%1M1",
                           "\xC5"
                           "1M1",
                           "E1\xCD"
                           "1",
                           "e1-1"}) {
    EXPECT_FALSE(IsEpisodeMission(name)) << name;
  }
}

// The name ends at its first NUL byte: what follows it does not count, and a
// level's letters and digits followed by anything but NUL are no level.
TEST(IsLevelNameTest, TakesTheNameUpToItsFirstNulByte) {
  struct {
    std::string bytes;
    bool isMapNumber;
    bool isEpisodeMission;
  } cases[] = {
      {std::string("MAP01\0AB", 8), true, false},
      {std::string("MAP01\0\xff\x01", 8), true, false},
      {std::string("MAP01\x01\0\0", 8), false, false},
      {"MAP01MAP", false, false},
      {"MAP01\x80", false, false},
      {std::string("E1M1\0MAP", 8), false, true},
      {std::string("E1M1\0\xff\xff\xff", 8), false, true},
      {"E1M1\xff", false, false},
      {"E1M1E1M1", false, false},
      {std::string("\0MAP01\0\0", 8), false, false},
      {std::string("MAP\0"
                   "01",
                   6),
       false, false},
      {std::string("E1\0M1", 6), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsMapNumber(c.bytes), c.isMapNumber) << c.bytes;
    EXPECT_EQ(IsEpisodeMission(c.bytes), c.isEpisodeMission) << c.bytes;
  }
}

// Every pair of bytes as the two digits, the bytes after the name set: the
// test of both digits at once takes exactly the pairs of digits in range.
TEST(IsLevelNameTest, TakesExactlyTheDigitsOfEachPattern) {
  auto isDigit = [](int c, char lowest) { return c >= lowest && c <= '9'; };
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string map = {'M',  'A',    'P',   static_cast<char>(a), static_cast<char>(b),
                               '\0', '\xff', '\x80'};
      EXPECT_EQ(IsMapNumber(map), isDigit(a, '0') && isDigit(b, '0') && (a != '0' || b != '0'))
          << a << " " << b;
      const std::string episode = {
          'e', static_cast<char>(a), 'M', static_cast<char>(b), '\0', '\x01', '\xff', '\xff'};
      EXPECT_EQ(IsEpisodeMission(episode), isDigit(a, '1') && isDigit(b, '1')) << a << " " << b;
    }
  }
}

TEST(IsLevelNameTest, GivesEachPatternsNameLength) {
  EXPECT_EQ(LevelNameLength(LevelPattern::MapNumber), std::string("MAP01").size());
  EXPECT_EQ(LevelNameLength(LevelPattern::EpisodeMission), std::string("E1M1").size());
}

}  // namespace
