// Lists the WADs in an archive. Each member whose name ends in ".wad" (any
// case) is read as a WAD, listed as ARCHIVE:MEMBER. A ".wad" member directly
// in the archive's top-level "maps/" folder (any case) is one level, as
// source ports load it: named after the member (its file name without the
// extension, in upper case), in the format of the first level of the map
// data inside. A member that cannot be read is an error for it, and the rest
// are listed; an archive without WADs is listed as such.
//
// A member named as an archive (".zip", ".pk3", ".ipk3": the table of
// archive formats) is listed as one too, one level deep, its members as
// PATH:MEMBER:INNER (ListedPath's within): a stored one read in place, a
// compressed one inflated into memory within the job's budget, and one
// inside it an error for itself. Each member's fault, memory that runs out
// included, is that member's error, and each member's listing may go out
// as soon as it ends (Listing::EndPart).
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

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kestrix/listing/archive_root.h"
#include "kestrix/listing/listing.h"
#include "kestrix/listing/title_sources.h"
#include "kestrix/sources/archive.h"
#include "kestrix/sources/archive_formats.h"

// Where an archive is listed: the path of the file that holds it, and the
// members that enclose it, from the outside in (empty for the file itself).
struct ArchivePlace {
  std::string_view path;
  std::span<const std::string_view> within;
};

// A part of an archive's listing: a member to list, opened in the
// directory's order, or the damage that ended the walk of the directory.
struct MemberPart {
  std::uint64_t index = 0;  // Its place among the archive's parts, from 0.
  ArchiveMember member;
  Result<std::unique_ptr<ByteSource>> source = Error{"not opened"};
  std::optional<Error> directoryError;
};

class SharedWalk;

// The members of an archive handed out as parts, in the directory's order,
// to be listed by any job: its title files read first for them all, with
// the job that opened it. Next and the titles' lookups take turns under a
// lock; List runs on any thread, each part on one.
class ArchiveMembers {
 public:
  // The archive at place, opened by the job of owner; archive and place
  // outlive this.
  ArchiveMembers(Archive& archive, const ArchivePlace& place, Listing& owner);
  ~ArchiveMembers();

  // The next part; none past the last.
  std::optional<MemberPart> Next();
  // Lists part with listing, any job's.
  void List(MemberPart& part, Listing& listing) const;
  // True once a part was a WAD, an archive or the directory's damage.
  bool HeldWads() const;

 private:
  Archive& archive_;
  const ArchivePlace place_;
  mutable std::mutex lock_;  // Over the walk, its counts, and the titles' lookups.
  std::unique_ptr<SharedWalk> walk_;
  ArchiveRoot root_;  // What its WADs take from its root.
  // The text file read last, which the WADs of an archive mostly share.
  std::optional<std::pair<std::string, std::optional<std::string>>> lastText_;
  std::uint64_t parts_ = 0;
  bool ended_ = false;
  bool heldWads_ = false;
};

// Lists the archive of format found at path; an archive without WADs is
// listed as such when sayWithoutWads. Its members are listed on the jobs
// of listing's MemberSharing when it has one and they can be read on any
// thread (membersOnAnyThread), else one after another.
void ListArchive(Archive& archive, const ArchiveFormat& format, std::string_view path,
                 bool sayWithoutWads, Listing& listing, bool membersOnAnyThread = false);

#endif  // KESTRIX_KESTRIX_LISTING_ARCHIVE_LISTING_H_
