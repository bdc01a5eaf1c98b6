// The title lumps of a WAD and the title files at the root of an archive,
// read through their ByteSources within limits, and the titles they give
// each level (docs/level-titles.md, "In kestrix").
#ifndef KESTRIX_KESTRIX_LISTING_TITLE_SOURCES_H_
#define KESTRIX_KESTRIX_LISTING_TITLE_SOURCES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/titles/level_titles.h"
#include "kestrix/formats/wad_reader.h"
#include "kestrix/sources/archive.h"

// The most bytes read of one title lump or file, of all those of one WAD or
// of one archive's root, and the most title lumps read of one WAD or
// archive's root; past a limit a lump is not read, with a warning.
inline constexpr std::size_t kMaxTitleLumpBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxTitleLumpsBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxTitleLumps = 256;

// A title lump or file, its bytes held.
struct HeldTitleLump {
  TitleLumpKind kind;
  std::string name;  // As found: "MAPINFO", "zmapinfo.txt".
  std::string bytes;
};

// The title lumps of one WAD or of one archive's root, read within the
// limits, and the warnings of what was not read.
struct HeldTitleLumps {
  // Reads the lump named name, of size bytes, at offset of source, as a
  // lump of kind (a WAD's lump: the file's offset; a file: 0).
  void Read(ByteSource& source, std::uint64_t offset, std::uint64_t size, TitleLumpKind kind,
            std::string_view name);

  std::vector<HeldTitleLump> lumps;
  std::vector<std::string> warnings;
  std::size_t bytes = 0;  // Of all the lumps held.
};

// The titles that sets of lumps give, and all the warnings of reading them.
struct ResolvedTitles {
  LevelTitles titles;
  std::vector<std::string> warnings;
  bool anyLumps = false;  // False: no lump was read, and no level has a title.
};

// Resolves the lumps of each set, one set after another, as one set of lumps
// in that order, with the includes given by fetch.
ResolvedTitles ResolveHeldTitles(std::span<const HeldTitleLumps* const> sets,
                                 const FetchIncludedLump& fetch);

// Notes the entries of a WAD's directory whose names are of a title kind, as
// the directory is walked: kMaxTitleLumps of them at most.
class TitleLumpNotes final : public DirectoryObserver {
 public:
  void TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t first) override;

  // Reads the lumps noted from wad: those of the kind only, when given.
  HeldTitleLumps Read(ByteSource& wad, std::optional<TitleLumpKind> only = std::nullopt) const;

 private:
  struct Note {
    TitleLumpKind kind;
    std::string name;
    std::uint32_t offset;
    std::uint32_t size;
  };
  std::vector<Note> notes_;
  bool moreThanKept_ = false;
};

// The entries of a WAD's directory that the searches for its includes read
// in all, at most: 256 MiB of directory.
inline constexpr std::uint64_t kMaxIncludeSearchEntries = 16 * 1024 * 1024;

// The bytes of the lump of the WAD that an include names, compared without
// case and without extensions ("MAPINFO2" for "mapinfo2.txt"); the last
// such lump of the directory, as the ports take it. None when no lump is so
// named, it cannot be read whole within kMaxTitleLumpBytes, or the search
// would read more than entriesLeft entries; the search's entries are taken
// from entriesLeft.
std::optional<std::string> FetchWadLump(ByteSource& wad, std::string_view name,
                                        std::uint64_t& entriesLeft);

// The bytes of the member of the archive that an include names, compared
// without case and without extensions ("mapinfo/episode2" for
// "MAPINFO/EPISODE2.TXT"); the first such member, walking the archive from
// its start. None when no member is so named or it cannot be read whole
// within kMaxTitleLumpBytes.
std::optional<std::string> FetchArchiveMember(Archive& archive, std::string_view name);

// The title files at the root of an archive (any case, with or without an
// extension: "MAPINFO", "zmapinfo.txt", "mod.deh"), read in the archive's
// order, and what else a listing of its WADs takes titles from.
struct ArchiveTitleFiles {
  HeldTitleLumps files;
  // Fetches a member of the archive that an include names; null: none.
  FetchIncludedLump fetch;
};

// Reads the title files at the root of archive, walking it from the start:
// those of the kind only, when given. A directory that cannot be walked to
// its end gives the files before the damage: the listing reports the damage.
HeldTitleLumps ReadArchiveTitleFiles(Archive& archive,
                                     std::optional<TitleLumpKind> only = std::nullopt);

// The titles of a WAD's levels: those of its title lumps (own, read from
// the lumps noted in its directory), after the title files of the archive it
// is a member of (archiveFiles; null: none), the includes fetched from wad
// and then from the archive (docs/level-titles.md, "In kestrix").
ResolvedTitles ResolveWadTitles(ByteSource& wad, const HeldTitleLumps& own,
                                const ArchiveTitleFiles* archiveFiles);

#endif  // KESTRIX_KESTRIX_LISTING_TITLE_SOURCES_H_
