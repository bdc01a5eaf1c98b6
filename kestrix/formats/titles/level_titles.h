// Each level's title, as the game would show it, from the title lumps of one
// WAD or archive: UMAPINFO, ZMAPINFO, MAPINFO, EMAPINFO and DEHACKED, the
// first of them that names a level giving its title, with the lookups
// resolved through the DEHACKED and LANGUAGE strings (docs/level-titles.md).
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_LEVEL_TITLES_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_LEVEL_TITLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kestrix/formats/titles/map_definition.h"
#include "kestrix/formats/titles/string_table.h"
#include "kestrix/formats/titles/title_lump_kind.h"

// A title lump or file of a WAD or archive.
struct TitleLump {
  TitleLumpKind kind;
  // The name it was found under ("MAPINFO", "zmapinfo.txt"): the start of
  // its warnings.
  std::string name;
  // Its content, read only during ResolveLevelTitles.
  std::string_view bytes;
};

// The content of the lump or file that a ZMAPINFO or MAPINFO include names,
// found in the same WAD or archive (any case, with or without an
// extension), or none when there is no such lump.
using FetchIncludedLump = std::function<std::optional<std::string>(std::string_view name)>;

// A level's title and where it came from.
struct LevelTitle {
  // The title; none when no lump names the level, or when the lump that
  // names it does so through a lookup that no string resolves, or with a
  // title longer than kMaxTitleBytes.
  std::optional<std::string> text;
  // The kind of lump that named the level (never kLanguage); none when none
  // did.
  std::optional<TitleLumpKind> source;

  bool operator==(const LevelTitle&) const = default;
};

// The titles that a set of lumps gives, and the warnings of reading them.
class LevelTitles {
 public:
  // The title of the level of that name, compared without case (MAP01, E1M1,
  // TEST).
  LevelTitle TitleOf(std::string_view level) const;

  // The levels that some lump names, in upper case and in byte order.
  std::vector<std::string> NamedLevels() const;

  // What could not be read, in the order of the lumps, each starting with
  // the lump's name: "MAPINFO: line 12: block not closed". At most
  // kMaxWarnings of them, and a last line saying that more were left out.
  const std::vector<std::string>& warnings() const { return warnings_; }

  // The memory that the definitions and strings take, as ResolveLevelTitles
  // counts it for its limit: an estimate, their bytes and their tables'.
  std::size_t HeldBytes() const { return heldBytes_; }

 private:
  friend class TitleReader;
  friend LevelTitles ResolveLevelTitles(std::span<const TitleLump> lumps,
                                        const FetchIncludedLump& fetch, const LevelTitles* base,
                                        std::size_t memoryLimit);

  // The level's title text before the limit on its length, and its source.
  std::pair<const std::string*, std::optional<TitleLumpKind>> FindTitle(
      const std::string& level) const;

  // The definitions of UMAPINFO, ZMAPINFO, MAPINFO and EMAPINFO, each by its
  // level in upper case, the last one of a level standing.
  std::array<std::unordered_map<std::string, MapDefinition>, 4> definitions_;
  StringTable strings_;
  std::vector<std::string> warnings_;
  // What a resolving over these titles goes on from: the names of the
  // lumps read, in upper case, so that each is read once; the includes
  // fetched and their bytes.
  std::unordered_set<std::string> readNames_;
  int includesFetched_ = 0;
  std::size_t includedBytes_ = 0;
  std::size_t heldBytes_ = 0;
  std::vector<std::string> longTitles_;  // The levels warned of, in byte order.
};

// Reads the lumps in the order the WAD or archive holds them and gives the
// titles. Within one kind a later definition of a level replaces an earlier
// one. The includes of ZMAPINFO and MAPINFO lumps are fetched and read as
// lumps of the same kind, each name once (a name of one of the lumps too
// counts as read), kMaxIncludeDepth deep and kMaxIncludes of them at most.
// A lump that cannot be read to its end keeps the definitions before its
// fault and adds a warning.
//
// With base, the lumps are read over its titles, as if after the lumps
// that gave them (an archive's root files, read once for all its WADs):
// its definitions, strings, warnings, the names it read and the includes it
// fetched stand, and its lumps are not read again. The titles hold at
// most memoryLimit bytes (HeldBytes(), base's counted): a lump is read
// only as far as the entries that the memory left holds, and past it, with
// a warning, no further lump is.
LevelTitles ResolveLevelTitles(std::span<const TitleLump> lumps, const FetchIncludedLump& fetch,
                               const LevelTitles* base = nullptr,
                               std::size_t memoryLimit = SIZE_MAX);

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_LEVEL_TITLES_H_
