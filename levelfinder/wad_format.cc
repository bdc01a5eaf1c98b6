#include "levelfinder/wad_format.h"

#include <bit>
#include <cstring>

namespace {

// Where an entry's name stands in its 16 bytes.
constexpr std::size_t kNameOffset = 8;

std::uint32_t DecodeUint32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

WadHeader DecodeWadHeader(const unsigned char* bytes) {
  WadHeader header;
  std::memcpy(header.identification, bytes, sizeof header.identification);
  header.lumpCount = static_cast<std::int32_t>(DecodeUint32(bytes + 4));
  header.directoryOffset = DecodeUint32(bytes + 8);
  return header;
}

DirectoryEntry DecodeDirectoryEntry(const unsigned char* bytes) {
  DirectoryEntry entry;
  entry.filePos = DecodeUint32(bytes);
  entry.size = DecodeUint32(bytes + 4);
  std::memcpy(entry.name, bytes + kNameOffset, sizeof entry.name);
  return entry;
}

std::uint32_t NameStartOf(const DirectoryEntry& entry) {
  return DecodeUint32(reinterpret_cast<const unsigned char*>(entry.name));
}

LevelName LevelNameOf(const DirectoryEntry& entry) {
  // The walk forms a name for every entry that may be a level (at worst for
  // every entry), so the first NUL is found in the eight bytes as one word
  // rather than byte by byte: of the word's bytes taken as one number, the
  // lowest byte whose high bit is set in (word - 0x01...01) & ~word &
  // 0x80...80 is the first NUL byte.
  LevelName name;
  std::memcpy(name.text, entry.name, kLumpNameSize);
  std::uint64_t word;
  std::memcpy(&word, entry.name, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    // The first byte in the lowest place, as on a little-endian machine.
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = swapped << 8 | (word >> (8 * i) & 0xFF);
    word = swapped;
  }
  std::uint64_t nulBytes = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
  name.length = static_cast<unsigned>(std::countr_zero(nulBytes)) / 8;
  return name;
}
