// Lists one thing a run reads: a WAD, an archive, or the error for a path.
// A file is known by its contents: a WAD by its header, an archive by the
// table of archive formats (a zip as the zip reader knows it; a 7z archive
// by its signature, an error: not supported). A file that is none of them,
// or a damaged zip, is an error when named and passed over when found in a
// walk, unless its name says it is meant to be one (".wad", ".iwad", and
// the extensions of the table of archive formats, any case): a broken
// download is seen. Likewise a zip without WADs is listed as such when
// named or so named, and a WAD whose header is cut short is its error alone.
#ifndef KESTRIX_KESTRIX_LISTING_FILE_LISTING_H_
#define KESTRIX_KESTRIX_LISTING_FILE_LISTING_H_

#include <string_view>

#include "kestrix/formats/byte_source.h"
#include "kestrix/listing/listing.h"
#include "kestrix/sources/path_walk.h"
#include "kestrix/system/file_system.h"

// Lists the file open in file, found at path; named when the command line
// named it.
void ListFile(ByteSource& file, std::string_view path, bool named, Listing& listing);

// Lists the item of the walk, opening its file in fileSystem.
void ListItem(const WalkItem& item, FileSystem& fileSystem, Listing& listing);

#endif  // KESTRIX_KESTRIX_LISTING_FILE_LISTING_H_
