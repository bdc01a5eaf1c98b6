// The WAD reader: opens the named file, checks its header and walks its
// directory, handing each entry's name to the report.
#ifndef KESTRIX_LEVELFINDER_LIST_LEVELS_H_
#define KESTRIX_LEVELFINDER_LIST_LEVELS_H_

#include "levelfinder/variant.h"
#include "levelfinder/wad_file.h"
#include "levelfinder/wad_format.h"
#include "levelfinder/wad_name.h"

// Lists the levels of the WAD file that wadName names and gives the file,
// still open. Ends the run instead when the file cannot be opened, is not a
// WAD file, or cannot be read.
WadFile& ListLevels(const WadName& wadName, const Variant& variant);

// Opens wadName, or else wadName followed by ".WAD", or else by ".wad"; ends
// the run with a message and exit code 2 when none opens.
void OpenWad(WadFile& file, const WadName& wadName);

// Reads the header; ends the run with error 100 when the file is too short,
// or with a message and exit code 2 when it is not a WAD file.
WadHeader ReadWadHeader(WadFile& file, const WadName& wadName);

// The directory entries that one read ahead holds.
inline constexpr std::size_t kEntriesPerReadAhead = kReadAheadSize / kDirectoryEntrySize;
static_assert(kEntriesPerReadAhead >= 1 && kReadAheadSize >= kWadHeaderSize,
              "the read-ahead holds the header and a directory entry");

#endif  // KESTRIX_LEVELFINDER_LIST_LEVELS_H_
