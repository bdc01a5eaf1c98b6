#include "levelfinder/wad_format.h"

#include <cstring>

namespace {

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
  std::memcpy(entry.name, bytes + 8, sizeof entry.name);
  return entry;
}

LevelName LevelNameOf(const DirectoryEntry& entry) {
  LevelName name;
  name.length = 0;
  while (name.length < kLumpNameSize && entry.name[name.length] != '\0') {
    name.text[name.length] = entry.name[name.length];
    ++name.length;
  }
  return name;
}
