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

// The name bytes come as one number with the first byte lowest on every
// machine, big-endian ones too.
TEST(WadFormatTest, DecodesEntryLittleEndianWithItsNameBytesFirstLowest) {
  const std::string bytes(
      "\x01\x00\x00\x80\xff\xff\xff\xff"
      "\x01\x02\x03\x04\x05\x06\x07\x88",
      16);
  DirectoryEntry entry = DecodeDirectoryEntry(Bytes(bytes));
  EXPECT_EQ(entry.filePos, 0x80000001u);
  EXPECT_EQ(entry.size, 0xffffffffu);
  EXPECT_EQ(std::string(entry.name, sizeof entry.name), bytes.substr(8));
  EXPECT_EQ(NameBytesOf(entry), 0x8807060504030201u);
  EXPECT_EQ(NameBytesAt(Bytes(bytes)), 0x8807060504030201u);
}

std::string TextOf(const LevelName& name) { return {name.text, name.length}; }

TEST(WadFormatTest, FormsTheNameOfTheLengthGiven) {
  const std::string bytes = std::string(8, '\0') + std::string("MAP01\0AB", 8);
  DirectoryEntry entry = DecodeDirectoryEntry(Bytes(bytes));
  EXPECT_EQ(TextOf(LevelNameOf(entry, 5)), "MAP01");
  EXPECT_EQ(TextOf(LevelNameOf(entry, 8)), std::string("MAP01\0AB", 8));
}

}  // namespace
