// The records that the listing hands every writer, whatever its form: where
// a WAD is and its type; its levels a batch at a time, each with its name,
// its format and the facts asked of it; the WAD's end, with the facts known
// only once its directory has been read; what could not be read; an archive
// without WADs. A fact of a level is a span beside the levels: empty when it
// was not asked for, else one entry a level, which says itself when the
// fact is unknown (a title of none). A record is valid during the call it is
// handed to.
#ifndef KESTRIX_KESTRIX_LISTING_LISTING_RECORDS_H_
#define KESTRIX_KESTRIX_LISTING_LISTING_RECORDS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/maps/map_tally.h"
#include "kestrix/formats/maps/port_features.h"
#include "kestrix/formats/result.h"
#include "kestrix/formats/titles/level_titles.h"
#include "kestrix/formats/wad_facts/game_decision.h"
#include "kestrix/formats/wad_facts/iwad_releases.h"
#include "kestrix/formats/wad_facts/text_file.h"
#include "kestrix/formats/wad_facts/wad_hasher.h"
#include "kestrix/formats/wad_reader.h"

// What a part of the listing is about: a path as named or found in a walk,
// or a member of the archive at the path, or of an archive inside it.
struct ListedPath {
  std::string_view path;
  std::optional<std::string_view> member;
  // The members that enclose member's archive, from the outside in: empty
  // for a member of the archive at path itself.
  std::span<const std::string_view> within = {};
};

// The start of a WAD's listing: where it is and its type.
struct WadStart {
  ListedPath where;
  WadType type;
};

// A level's pictures (--draw): the names of its picture's and thumbnail's
// files in the folder drawn into, and the thumbnail's size in pixels; or,
// when they were not written, why (the names then empty).
struct LevelPicture {
  std::string picture = {};
  std::string thumbnail = {};
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  std::string error = {};
};

// Levels of the WAD begun, in directory order, with their facts.
struct LevelBatch {
  // Each level's format, and its name's bytes as the level rule finds them:
  // the first nameLength of eight, which the writers take eight at a time.
  std::span<const FoundLevel> levels = {};
  // Each level's name when it is not in levels: a map member's level, named
  // after the member, of any length. Empty: the names are those of levels.
  std::span<const std::string_view> names = {};
  // Each level's title and the kind of lump it came from (--titles).
  std::span<const LevelTitle> titles = {};
  // Each level's statistics (--stats); none where they are not known.
  std::span<const std::optional<MapStats>> stats = {};
  // Each level's pictures (--draw).
  std::span<const LevelPicture> pictures = {};

  // The level at index, its name from names when they are given; valid
  // while the batch's spans are.
  Level LevelAt(std::size_t index) const {
    if (names.empty()) return levels[index].AsLevel();
    return {names[index], levels[index].format};
  }
};

// A WAD's idgames text file: its name as found (a member's at the archive's
// root, a file's in its folder) and its Key : value fields.
struct WadTextFile {
  std::string name;
  std::vector<TextFileField> fields;
};

// What --stats tells of a WAD as a whole: the game it is made for (none
// when nothing tells) and the port it needs, each with the evidence that
// decided, and its text file (none when it has none).
struct WadPlayFacts {
  std::optional<GameDecision> game;
  PortDecision port;
  std::optional<WadTextFile> textFile;
};

// What --hash tells of a WAD: the digests of its bytes (none when they
// could not all be read) and the IWAD release they are (null: none).
struct WadHashFacts {
  std::optional<WadDigests> digests;
  const IwadRelease* release = nullptr;
};

// The end of a WAD's listing, with what is known once its directory has
// been read.
struct WadEnd {
  // What reading the WAD's facts warned of (its title lumps, its maps): no
  // error, the exit code stays.
  std::span<const std::string> warnings = {};
  // The damage or the failed read that cut the WAD short; null: none.
  const Error* error = nullptr;
  // The WAD's game, port and text file (--stats); null when not asked.
  const WadPlayFacts* play = nullptr;
  // The WAD's digests (--hash); null when not asked.
  const WadHashFacts* hash = nullptr;
};

// An archive that holds no WAD, and its format as the table of archive
// formats names it ("zip").
struct ArchiveWithoutWads {
  std::string_view path;
  std::string_view format;
};

#endif  // KESTRIX_KESTRIX_LISTING_LISTING_RECORDS_H_
