#include "levelfinder/wad_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(WadFormatTest, DecodesHeaderLittleEndianAndSigned) {
  const std::string bytes("PWAD\xfe\xff\xff\xff\x04\x03\x02\x81", 12);
  WadHeader header = DecodeWadHeader(Bytes(bytes));
  EXPECT_EQ(std::string(header.identification, 4), "PWAD");
  EXPECT_EQ(header.lumpCount, -2);
  EXPECT_EQ(header.directoryOffset, 0x81020304u);
}

TEST(WadFormatTest, DecodesEntryAndCutsNameAtFirstNul) {
  struct {
    std::string name;
    std::string levelName;
  } cases[] = {
      {std::string("MAP01\0\0\0", 8), "MAP01"},
      {std::string("MAP01\0AB", 8), "MAP01"},
      {"MAP01ABC", "MAP01ABC"},
      {std::string("\0MAP01\0\0", 8), ""},
      {"\xff\x01\x7f"
       "abcde",
       "\xff\x01\x7f"
       "abcde"},
  };
  for (const auto& c : cases) {
    std::string bytes = std::string("\x01\x00\x00\x80\xff\xff\xff\xff", 8) + c.name;
    DirectoryEntry entry = DecodeDirectoryEntry(Bytes(bytes));
    EXPECT_EQ(entry.filePos, 0x80000001u);
    EXPECT_EQ(entry.size, 0xffffffffu);
    EXPECT_EQ(std::string(TextOf(LevelNameOf(entry))), c.levelName);
  }
}

// The name is cut by a test of all eight bytes at once; bytes with the high
// bit set or of value 1 next to the NUL are where such a test goes wrong.
TEST(WadFormatTest, CutsNameAtEveryPlaceOfItsFirstNul) {
  const std::string bytesBefore("\x80\x01\xff\x81\x7f\x01\x80\xfe", 8);
  for (std::size_t length = 0; length <= kLumpNameSize; ++length) {
    std::string name = bytesBefore.substr(0, length);
    if (length < kLumpNameSize) name += '\0';
    name.resize(kLumpNameSize, '\x80');
    DirectoryEntry entry = DecodeDirectoryEntry(Bytes(std::string(8, '\0') + name));
    EXPECT_EQ(std::string(TextOf(LevelNameOf(entry))), bytesBefore.substr(0, length))
        << "first NUL at " << length;
  }
}

}  // namespace
