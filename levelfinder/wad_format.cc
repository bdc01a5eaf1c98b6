#include "levelfinder/wad_format.h"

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

std::uint64_t NameBytesOf(const DirectoryEntry& entry) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(entry.name);
  return static_cast<std::uint64_t>(DecodeUint32(bytes + 4)) << 32 | DecodeUint32(bytes);
}

LevelName LevelNameOf(const DirectoryEntry& entry, std::uint8_t length) {
  LevelName name;
  std::memcpy(name.text, entry.name, kLumpNameSize);
  name.length = length;
  return name;
}
