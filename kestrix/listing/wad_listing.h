// Lists one WAD, a file's or an archive member's: its start, its levels in
// batches with the facts asked of them (WadFacts), and its end. Without a
// fact that needs the whole WAD the levels go on in the walk's batches as
// the directory is read, the WAD begun before; with one (titles,
// statistics) they are held until it has been read, and the WAD begun then.
// A WAD whose header is cut short is its error alone.
#ifndef KESTRIX_KESTRIX_LISTING_WAD_LISTING_H_
#define KESTRIX_KESTRIX_LISTING_WAD_LISTING_H_

#include <optional>
#include <string_view>

#include "kestrix/formats/byte_source.h"
#include "kestrix/listing/archive_root.h"
#include "kestrix/listing/listing.h"
#include "kestrix/listing/listing_records.h"
#include "kestrix/listing/title_sources.h"

// Lists the WAD in wad, as start says; a member of an archive takes its
// titles, patches and text file from the archive's root too (root; null:
// none).
void ListWad(ByteSource& wad, const WadStart& start, Listing& listing,
             const ArchiveRoot* root = nullptr);

// Lists the map member in member, a WAD that start says, as one level named
// levelName: its first level, titled from the archive's title files alone
// (titles, resolved for the archive; null without --titles).
void ListMapMember(ByteSource& member, const WadStart& start, std::string_view levelName,
                   Listing& listing, const ArchiveRoot* root, const ResolvedTitles* titles);

// The error of a WAD whose start told its type but whose header is cut
// short (fewer than its 12 bytes), which is listed as that error alone;
// none for a whole header.
std::optional<Error> CutWadHeader(const ByteSource& wad);

#endif  // KESTRIX_KESTRIX_LISTING_WAD_LISTING_H_
