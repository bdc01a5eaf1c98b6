/*
 * Builds WAD files from two pieces, a 12-byte header and 16-byte directory entries, whose numbers
 * all go through AppendUint32. WadBytes and WriteSyntheticWad put the directory at offset 12,
 * right behind the header, while WadWithData has to add up the data first to know where it starts.
 * The results are strings in memory, except that WriteSyntheticWad goes straight to disk.
 */
#include "tools/wad_builder.h"

#include <cstdio>
#include <fstream>

namespace {

// Puts the lowest byte first whatever the host's byte order: 12 becomes 0C 00 00 00.
void AppendUint32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

constexpr int kLevelNumbers = 99;

// The order matters: LevelLumps takes all ten, WriteSyntheticWad the first nine, without BLOCKMAP.
constexpr const char* kMapLumps[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                     "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

}  // namespace

std::string MapMarker(int index) {
  char marker[8];
  std::snprintf(marker, sizeof marker, "MAP%02d", index % kLevelNumbers + 1);
  return marker;
}

std::string WadHeaderBytes(std::string_view identification, std::int32_t lumpCount,
                           std::uint32_t directoryOffset) {
  // Cutting and then padding keeps the header at 12 bytes, which the fixed offsets elsewhere rely
  // on.
  std::string bytes(identification.substr(0, 4));
  bytes.resize(4, '\0');
  AppendUint32(bytes, static_cast<std::uint32_t>(lumpCount));
  AppendUint32(bytes, directoryOffset);
  return bytes;
}

std::string DirectoryEntryBytes(std::string_view name, std::uint32_t filePos, std::uint32_t size) {
  std::string bytes;
  AppendUint32(bytes, filePos);
  AppendUint32(bytes, size);
  bytes.append(name.substr(0, 8));
  // A name of eight bytes fills its field and has no NUL after it.
  bytes.resize(16, '\0');
  return bytes;
}

std::string WadBytes(std::string_view identification, const std::vector<std::string>& names) {
  std::string bytes = WadHeaderBytes(identification, static_cast<std::int32_t>(names.size()), 12);
  for (const std::string& name : names) bytes += DirectoryEntryBytes(name, 12, 0);
  return bytes;
}

std::string WadWithData(std::string_view identification, const std::vector<NamedLump>& lumps) {
  std::string data;
  std::string directory;
  for (const NamedLump& lump : lumps) {
    // The offset is taken before the data is appended: lumps of 5 and 3 bytes start at 12 and 17,
    // and the directory at 20.
    directory += DirectoryEntryBytes(lump.name, static_cast<std::uint32_t>(12 + data.size()),
                                     static_cast<std::uint32_t>(lump.data.size()));
    data += lump.data;
  }
  return WadHeaderBytes(identification, static_cast<std::int32_t>(lumps.size()),
                        static_cast<std::uint32_t>(12 + data.size())) +
         data + directory;
}

std::vector<NamedLump> EmptyLumps(const std::vector<std::string>& names) {
  std::vector<NamedLump> lumps;
  for (const std::string& name : names) lumps.push_back({name, ""});
  return lumps;
}

std::string LevelsWad(int levels) {
  std::vector<std::string> names;
  for (int level = 0; level < levels; ++level) names.push_back(MapMarker(level));
  return WadBytes("IWAD", names);
}

std::vector<std::string> LevelLumps(std::string_view marker) {
  std::vector<std::string> names{std::string(marker)};
  names.insert(names.end(), std::begin(kMapLumps), std::end(kMapLumps));
  return names;
}

bool WriteSyntheticWad(const std::string& path, std::string_view identification,
                       std::int32_t entries, bool mapLumps) {
  // One cycle of the directory holds every marker once; the directory is
  // the cycle repeated, then cut.
  std::string cycle;
  for (int level = 0; level < kLevelNumbers; ++level) {
    cycle += DirectoryEntryBytes(MapMarker(level), 12, 0);
    if (mapLumps) {
      for (int lump = 0; lump < 9; ++lump) cycle += DirectoryEntryBytes(kMapLumps[lump], 12, 0);
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << WadHeaderBytes(identification, entries, 12);
  // Counts in 64 bits, as INT32_MAX entries of 16 bytes overflow 32. A failed open or write ends
  // the loop.
  for (std::uint64_t left = static_cast<std::uint64_t>(entries < 0 ? 0 : entries) * 16;
       file && left > 0;) {
    // Without map lumps a cycle is 1584 bytes, so 100 entries take one whole cycle and then 16
    // bytes, MAP01 again.
    std::size_t part = left < cycle.size() ? static_cast<std::size_t>(left) : cycle.size();
    file.write(cycle.data(), static_cast<std::streamsize>(part));
    left -= part;
  }
  // Flushing first lets an error in still buffered bytes reach the result.
  return static_cast<bool>(file.flush());
}
