// The title lumps of a WAD and the title files at the root of an archive,
// read through their ByteSources within limits, and the titles they give
// each level (docs/level-titles.md, "In kestrix").
#ifndef KESTRIX_KESTRIX_LISTING_TITLE_SOURCES_H_
#define KESTRIX_KESTRIX_LISTING_TITLE_SOURCES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/titles/level_titles.h"
#include "kestrix/formats/wad_reader.h"
#include "kestrix/listing/job_budget.h"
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
// limits and the job's budget, and the warnings of what was not read.
struct HeldTitleLumps {
  // Takes the lumps' bytes from budget (null: none).
  explicit HeldTitleLumps(JobBudget* budget = nullptr) : share(budget) {}

  // Reads the lump named name, of size bytes, at offset of source, as a
  // lump of kind (a WAD's lump: the file's offset; a file: 0).
  void Read(ByteSource& source, std::uint64_t offset, std::uint64_t size, TitleLumpKind kind,
            std::string_view name);

  std::vector<HeldTitleLump> lumps;
  std::vector<std::string> warnings;
  std::size_t bytes = 0;  // Of all the lumps held.
  BudgetShare share;      // Of the job's budget, for the bytes.
};

// The titles that sets of lumps give, and all the warnings of reading them;
// shared by the WADs of an archive that have no title lumps of their own.
struct ResolvedTitles {
  // The titles, and the job's budget they hold while they live.
  class Titles {
   public:
    LevelTitle TitleOf(std::string_view level) const {
      return titles_ ? titles_->TitleOf(level) : LevelTitle{};
    }
    const LevelTitles* Get() const { return titles_.get(); }
    void Set(std::shared_ptr<const LevelTitles> titles) { titles_ = std::move(titles); }

   private:
    std::shared_ptr<const LevelTitles> titles_;
  };

  Titles titles;
  std::vector<std::string> warnings;
  bool anyLumps = false;  // False: no lump was read, and no level has a title.
  BudgetShare share;      // Of the job's budget, for the titles' memory.
};

// Fetches, in one pass over the WAD or archive, the lumps or members that
// includes name (as FetchIncludedLump does each): their bytes, or none,
// in the order of names.
using FetchIncludes =
    std::function<std::vector<std::optional<std::string>>(std::span<const std::string> names)>;

// Resolves the lumps of each set, one set after another, as one set of lumps
// in that order, over base (an archive's root titles; null: none), with the
// includes fetched in rounds: each round resolves with the includes fetched
// so far and fetches all those it found missing at once, so that where they
// are is passed over once a round, at most kMaxIncludeDepth + 1 rounds. The
// titles, the lumps of the sets and the includes fetched hold no more than
// budget has left (null: no budget); past it, with a warning, the rest is
// left out. The titles' memory stays taken while they live.
ResolvedTitles ResolveHeldTitles(std::span<const HeldTitleLumps* const> sets,
                                 const FetchIncludes& fetch, const ResolvedTitles* base = nullptr,
                                 JobBudget* budget = nullptr);

// Notes the entries of a WAD's directory whose names are of a title kind, as
// the directory is walked: kMaxTitleLumps of them at most.
class TitleLumpNotes final : public DirectoryObserver {
 public:
  void TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t first) override;

  // Reads the lumps noted from wad (those of the kind only, when given), in
  // the order of their offsets (so that a compressed member is read once for
  // them), within budget (null: none); held in the directory's order.
  HeldTitleLumps Read(ByteSource& wad, JobBudget* budget = nullptr,
                      std::optional<TitleLumpKind> only = std::nullopt) const;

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

// The bytes of the lumps of the WAD that includes name, compared without
// case and without extensions ("MAPINFO2" for "mapinfo2.txt"), in one pass
// over its directory: for each name the last such lump of the directory,
// as the ports take it. None for a name that no lump has, whose lump cannot
// be read whole within kMaxTitleLumpBytes, or when the search would read
// more than entriesLeft entries; the search's entries are taken from
// entriesLeft. The lumps are read in the order of their offsets.
std::vector<std::optional<std::string>> FetchWadLumps(ByteSource& wad,
                                                      std::span<const std::string> names,
                                                      std::uint64_t& entriesLeft);

// The same for one name.
std::optional<std::string> FetchWadLump(ByteSource& wad, std::string_view name,
                                        std::uint64_t& entriesLeft);

// The bytes of the members of the archive that includes name, compared
// without case and without extensions ("mapinfo/episode2" for
// "MAPINFO/EPISODE2.TXT"), in one walk of the archive from its start: for
// each name the first such member. None for a name that no member has, or
// whose member cannot be read whole within kMaxTitleLumpBytes.
std::vector<std::optional<std::string>> FetchArchiveMembers(Archive& archive,
                                                            std::span<const std::string> names);

// The title files at the root of an archive (any case, with or without an
// extension: "MAPINFO", "zmapinfo.txt", "mod.deh"), read in the archive's
// order and resolved once for all its WADs, their includes fetched from the
// archive; and how the WADs' own lumps fetch the archive's members.
struct ArchiveTitleFiles {
  ResolvedTitles root;
  // Fetches the members of the archive that includes name; null: none.
  FetchIncludes fetch;
};

// Reads the title files at the root of archive, walking it from the start:
// those of the kind only, when given; within budget (null: none). A
// directory that cannot be walked to its end gives the files before the
// damage: the listing reports the damage.
HeldTitleLumps ReadArchiveTitleFiles(Archive& archive, JobBudget* budget = nullptr,
                                     std::optional<TitleLumpKind> only = std::nullopt);

// The titles of a WAD's levels: those of its own title lumps (own, read
// from the lumps noted in its directory), over the root titles of the
// archive it is a member of (archiveFiles; null: none), the includes
// fetched from wad and then from the archive (docs/level-titles.md, "In
// kestrix"); within budget (null: none). A WAD without title lumps of its
// own shares the archive's titles.
ResolvedTitles ResolveWadTitles(ByteSource& wad, const HeldTitleLumps& own,
                                const ArchiveTitleFiles* archiveFiles, JobBudget* budget = nullptr);

#endif  // KESTRIX_KESTRIX_LISTING_TITLE_SOURCES_H_
