// The WAD file's on-disk records, decoded from their little-endian bytes here
// and nowhere else.
#ifndef KESTRIX_LEVELFINDER_WAD_FORMAT_H_
#define KESTRIX_LEVELFINDER_WAD_FORMAT_H_

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kWadHeaderSize = 12;
inline constexpr std::size_t kDirectoryEntrySize = 16;
inline constexpr std::size_t kLumpNameSize = 8;

// The 12-byte header at the start of the file.
struct WadHeader {
  char identification[4];  // "IWAD" or "PWAD" in a WAD file; no terminator.
  std::int32_t lumpCount;  // 0 or less: no entries.
  std::uint32_t directoryOffset;
};

// One 16-byte entry of the directory.
struct DirectoryEntry {
  std::uint32_t filePos;     // Never examined.
  std::uint32_t size;        // Never examined.
  char name[kLumpNameSize];  // Filled up with NUL bytes.
};

// An entry's name as text: the bytes of name up to its first NUL, unchanged.
struct LevelName {
  char text[kLumpNameSize];
  std::uint8_t length;  // 0 to 8.
};

// Decodes the header from its bytes in the file.
WadHeader DecodeWadHeader(const unsigned char* bytes);

// Decodes a directory entry from its bytes in the file.
DirectoryEntry DecodeDirectoryEntry(const unsigned char* bytes);

// The eight bytes of the entry's name as one number, the first byte in the
// lowest place.
std::uint64_t NameBytesOf(const DirectoryEntry& entry);

// The same of the directory entry whose bytes start at entry, the rest of
// it left undecoded: for a walk that looks at the names alone, inline in its
// loop.
inline std::uint64_t NameBytesAt(const unsigned char* entry) {
  std::uint64_t bytes = 0;
  for (std::size_t i = kLumpNameSize; i-- > 0;) bytes = bytes << 8 | entry[kLumpNameSize + i];
  return bytes;
}

// The entry's name, cut at length, where the caller knows its first NUL byte
// to stand (8: it has none). For a level that is the length of its pattern
// (LevelNameLength), so that the NUL is not looked for again.
LevelName LevelNameOf(const DirectoryEntry& entry, std::uint8_t length);

#endif  // KESTRIX_LEVELFINDER_WAD_FORMAT_H_
