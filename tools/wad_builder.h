// Writes WAD files from lump names: the example WADs of the build and the
// fixtures of the tests.
#ifndef KESTRIX_TOOLS_WAD_BUILDER_H_
#define KESTRIX_TOOLS_WAD_BUILDER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/file_bytes.h"

// The 12 header bytes, with any identification of four bytes and any numbers.
std::string WadHeaderBytes(std::string_view identification, std::int32_t lumpCount,
                           std::uint32_t directoryOffset);

// The 16 bytes of a directory entry; name holds up to 8 bytes and is filled up
// with NUL bytes.
std::string DirectoryEntryBytes(std::string_view name, std::uint32_t filePos = 0,
                                std::uint32_t size = 0);

// A WAD file whose directory, right after the header, holds the lumps named.
std::string WadBytes(std::string_view identification, const std::vector<std::string>& names);

// A lump's name and its data.
struct NamedLump {
  std::string name;
  std::string data;
};

// A WAD file whose lumps hold the data given, one after another after the
// header, with the directory after them.
std::string WadWithData(std::string_view identification, const std::vector<NamedLump>& lumps);

// The lumps named, each empty: to put map data among lumps with data.
std::vector<NamedLump> EmptyLumps(const std::vector<std::string>& names);

// The marker of the level at index, counted from 0: MAP01 to MAP99, then
// MAP01 again.
std::string MapMarker(int index);

// An IWAD whose directory, right after the header, holds levels level markers
// and nothing else: MAP01 to MAP99, then MAP01 again.
std::string LevelsWad(int levels);

// The names of a level as a real WAD holds them: the marker, then its map lumps.
std::vector<std::string> LevelLumps(std::string_view marker);

// Writes a large synthetic WAD of entries directory entries, streaming it,
// with the directory right after the header. The level markers run MAP01 to
// MAP99 and start again; with mapLumps each is followed by nine map lumps, so
// that one entry in ten is a level, otherwise every entry is a level. False
// when the file cannot be written.
bool WriteSyntheticWad(const std::string& path, std::string_view identification,
                       std::int32_t entries, bool mapLumps);

#endif  // KESTRIX_TOOLS_WAD_BUILDER_H_
