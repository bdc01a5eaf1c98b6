// The pictures' file names from hostile paths, members and level names: each
// safe as a file name on every system and in a URL, inside the folder,
// bounded, the same every time, and different for different places even
// ignoring case.
#include "kestrix/pictures/picture_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

struct Place {
  std::string path;
  std::string member;
  std::string level;
  std::uint64_t index;
};

// Paths, members and names of every kind a collection may hold.
const std::vector<Place> kHostilePlaces = {
    {"freedoom2.wad", "", "MAP01", 0},
    {"freedoom2.wad", "", "MAP02", 11},
    {"FREEDOOM2.WAD", "", "MAP01", 0},
    {"sub/freedoom2.wad", "", "MAP01", 0},
    {"mods.zip", "../../etc/passwd", "MAP01", 0},
    {"mods.zip", "/absolute/evil.wad", "E1M1", 0},
    {"mods.zip", "C:\\Windows\\System32\\evil.wad", "E1M1", 0},
    {"mods.zip", std::string("nul\0byte.wad", 12), "MAP01", 0},
    {"mods.zip", "..", "..", 1},
    {"mods.zip", ".", ".", 2},
    {"CON", "", "MAP01", 0},
    {"con.wad", "", "MAP01", 0},
    {"mods.zip", "NUL.wad", "NUL", 3},
    {"AUX.WAD", "", "PRN", 0},
    {"COM1.wad", "", "LPT9", 0},
    {"levels.pk3", "maps/LPT1.wad", "COM9", 0},
    {"<script>alert(1)</script>.wad", "", "<b>", 0},
    {"\xD0\x94\xD1\x83\xD0\xBC.wad", "", "MAP01", 0},
    {"\xCF\x87\xCE\xAC\xCF\x81\xCF\x84\xCE\xB7\xCF\x82.wad", "", "\xFF\xFE", 0},
    {std::string(300, 'a') + ".wad", "", std::string(40, 'M'), 0},
    {"a b%20c?d#e&f=g.wad", "", "MAP 01", 0},
    {".wad", "", "", 0},
    {"", "", "", 0},
    {"trailing.dot.", "", "MAP01.", 0},
    {"spaces .wad ", "", " MAP01 ", 0},
    {"mods.zip", "wads\\x.wad", "MAP01", 0},
    {"mods.zip", "wads/x.wad", "MAP01", 0},
    {"mods.zip", "wads/X.WAD", "map01", 0},
    {"mods.zip", "wads/x.wad", "MAP01", 1},
    {"mods.zip", "wads/x.wad", "MAP01", 4294967296ull},
};

const char* const kReserved[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4",
                                 "com5", "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3",
                                 "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

bool IsSafeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(PictureNamesTest, EveryNameIsOneSafeFileOfTheFolder) {
  for (const Place& place : kHostilePlaces) {
    const PictureNames names =
        LevelPictureNames(place.path, place.member, place.level, place.index);
    for (const std::string& name : {names.picture, names.thumbnail}) {
      SCOPED_TRACE(testing::PrintToString(place.path) + " " + testing::PrintToString(place.member));
      EXPECT_TRUE(std::all_of(name.begin(), name.end(), IsSafeCharacter)) << name;
      EXPECT_LE(name.size(), kNameWadPart + 1 + kNameLevelPart + 1 + 16 + 4) << name;
      // One dot, before the extension: no "..", no hidden file, nothing
      // Windows trims.
      EXPECT_EQ(std::count(name.begin(), name.end(), '.'), 1) << name;
      EXPECT_NE(name.front(), '-') << name;
      // Windows's reserved names are reserved with any extension: the part
      // before the first dot must be none of them.
      const std::string base = name.substr(0, name.find('.'));
      for (const char* reserved : kReserved) EXPECT_NE(base, reserved) << name;
    }
    EXPECT_EQ(names.picture.substr(names.picture.size() - 4), ".svg");
    EXPECT_EQ(names.thumbnail.substr(names.thumbnail.size() - 4), ".png");
    EXPECT_EQ(names.picture.substr(0, names.picture.size() - 4),
              names.thumbnail.substr(0, names.thumbnail.size() - 4));
  }
}

TEST(PictureNamesTest, DifferentPlacesHaveNamesThatDifferIgnoringCase) {
  std::set<std::string> seen;
  for (const Place& place : kHostilePlaces) {
    const PictureNames names =
        LevelPictureNames(place.path, place.member, place.level, place.index);
    EXPECT_TRUE(seen.insert(Lower(names.picture)).second) << names.picture;
  }
}

TEST(PictureNamesTest, TheSameEveryTimeOnEverySystem) {
  // FNV-1a 64 of the bytes the header names, worked out apart (in Python).
  EXPECT_EQ(PlaceHash("freedoom2.wad", "", 0), 0xa1d82ec11c8d4b35ull);
  EXPECT_EQ(PlaceHash("mods.zip", "wads/x.wad", 7), 0xe480708e8eb59c9cull);
  const PictureNames names = LevelPictureNames("freedoom2.wad", "", "MAP01", 0);
  EXPECT_EQ(names.picture, "freedoom2-map01-a1d82ec11c8d4b35.svg");
  EXPECT_EQ(names.thumbnail, "freedoom2-map01-a1d82ec11c8d4b35.png");
  EXPECT_EQ(LevelPictureNames("mods.zip", "wads/x.wad", "MAP07", 7).picture,
            "x-map07-e480708e8eb59c9c.svg");
  // The lengths keep the parts apart.
  EXPECT_NE(PlaceHash("ab", "", 0), PlaceHash("a", "b", 0));
  EXPECT_NE(PlaceHash("x.wad", "", 1), PlaceHash("x.wad", "", 2));
}

TEST(PictureNamesTest, TheMembersWithinAreOfThePlace) {
  // A WAD of a zip inside a zip: the enclosing member counts, its count first.
  const std::string_view within[] = {"inner.zip"};
  EXPECT_EQ(PlaceHash("mods.zip", "x.wad", 7, within), 0x589c57ea73b78d98ull);
  EXPECT_NE(PlaceHash("mods.zip", "x.wad", 7, within), PlaceHash("mods.zip", "x.wad", 7));
  const std::string_view other[] = {"other.zip"};
  EXPECT_NE(LevelPictureNames("mods.zip", "x.wad", "MAP07", 7, within).picture,
            LevelPictureNames("mods.zip", "x.wad", "MAP07", 7, other).picture);
  EXPECT_EQ(LevelPictureNames("mods.zip", "x.wad", "MAP07", 7, within).picture,
            "x-map07-589c57ea73b78d98.svg");
}

TEST(PictureNamesTest, SafePartsOfNames) {
  struct PartCase {
    std::string bytes;
    std::size_t limit;
    std::string part;
  };
  const PartCase cases[] = {
      {"MAP01", 16, "map01"},
      {"Scythe 2", 32, "scythe_2"},
      {"--a__b--", 32, "a_b"},
      {"../../etc", 32, "etc"},
      {"\xD0\x94\xD1\x83\xD0\xBC", 32, "wad"},
      {"abcdefgh", 4, "abcd"},
      {"abc_defg", 4, "abc"},
      {"", 8, "wad"},
      {"E1M1", 16, "e1m1"},
      {"a-b", 8, "a-b"},
  };
  for (const PartCase& c : cases) {
    EXPECT_EQ(SafeNamePart(c.bytes, c.limit, "wad"), c.part) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
