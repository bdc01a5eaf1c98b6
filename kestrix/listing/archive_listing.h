// Lists the WADs in an archive. Each member whose name ends in ".wad" (any
// case) is read as a WAD, listed as ARCHIVE:MEMBER. A ".wad" member directly
// in the archive's top-level "maps/" folder (any case) is one level, as
// source ports load it: named after the member (its file name without the
// extension, in upper case), in the format of the first level of the map
// data inside. A member that cannot be read is an error for it, and the rest
// are listed; an archive without WADs is listed as such.
//
// With titles, the title files at the archive's root are read first, in a
// walk of their own; a WAD member's levels take titles from them and its own
// title lumps after them, read as one set; a map member's level from them
// alone (docs/level-titles.md, "In kestrix"). The includes they name are
// looked up in the archive from its start, and the listing's walk goes on
// from where it was.
//
// With statistics, the DEHACKED and BEX files at the root are read so (all
// the title files with titles), and a WAD member's levels are counted with
// their thing changes first; the names of the .txt files at the root are
// read in a walk of their own, and a WAD's text file, chosen among them, is
// read through a lookup too.
#ifndef KESTRIX_KESTRIX_LISTING_ARCHIVE_LISTING_H_
#define KESTRIX_KESTRIX_LISTING_ARCHIVE_LISTING_H_

#include <string_view>

#include "kestrix/listing/listing.h"
#include "kestrix/sources/archive.h"

// Lists the archive found at path, of the format named so (as the table of
// archive formats names it).
void ListArchive(Archive& archive, std::string_view format, std::string_view path,
                 Listing& listing);

#endif  // KESTRIX_KESTRIX_LISTING_ARCHIVE_LISTING_H_
