// The output for people: for each WAD a heading line, its path (ARCHIVE:MEMBER
// for a member of an archive) and its type, then the level names indented and
// wrapped to 80 columns, then the number of levels; an archive without WADs
// as "PATH: FORMAT, no WADs". Errors go to standard error as
// "kestrix: PATH: reason". Bytes below 0x20 and 0x7F in a path or a name are
// shown as \xHH; all others are written unchanged.
//
//   freedoom2.wad: IWAD
//       MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 MAP10 MAP11 MAP12
//       MAP13
//       13 levels
//
// Levels with titles or statistics have a line each: the name and, when it
// has a title or figures, the name padded to 8 columns, a space and the
// title, then (two spaces after a title) the figures; with statistics the
// WAD's game and port follow the number of levels, and with digests a line
// of them goes before it. The warnings of a WAD's end go to standard error
// as "kestrix: PATH: warning: ...", and a level whose pictures (--draw)
// could not be made as "kestrix: PATH: LEVEL: picture: reason"; the
// pictures made say nothing here.
//
//   freedoom2.wad: IWAD
//       MAP01    MAP01: Hydroelectric Plant  things 162  monsters 20/31/45  items 10/10/12  secrets
//       3 TEST md5 7b247eeb6a15ce9deeb652b82eb73f7b  sha256 c72de2...  freedoom2.wad 0.12.1 (Debian
//       0.12.1-2) 2 levels; doom2 (level names); boom (linedef types)
#ifndef KESTRIX_KESTRIX_OUTPUTS_TEXT_LISTING_H_
#define KESTRIX_KESTRIX_OUTPUTS_TEXT_LISTING_H_

#include <cstdint>
#include <string>

#include "kestrix/listing/listing_writer.h"
#include "kestrix/outputs/job_output.h"

class TextListingWriter final : public ListingWriter {
 public:
  explicit TextListingWriter(JobOutput& output) : output_(output) {}

  void BeginWad(const WadStart& wad) override;
  void AddLevels(const LevelBatch& batch) override;
  void EndWad(const WadEnd& end) override;
  void WriteError(const ListedPath& where, const Error& error) override;
  void WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) override;

 private:
  // Writes the names of levels, wrapped, straight into the output room: on
  // a terminal, where each line is published as it ends.
  void WriteNames(std::span<const FoundLevel> levels);
  // Hands the names of levels on as a names record, which the thread that
  // writes the output turns into their lines (LevelNameLines).
  void HandOnNames(std::span<const FoundLevel> levels);
  // Writes a name as shown, of any length, with what goes before it.
  void WriteShownName(const std::string& shown);
  // Writes a level's line with its title and its figures, each where given
  // (null: not asked).
  void WriteLevelLine(const Level& level, const LevelTitle* title,
                      const std::optional<MapStats>* stats);

  ListedPath wad_;
  std::uint64_t levels_ = 0;
  std::size_t column_ = 0;      // The columns of the line of names begun; 0: none.
  bool namesHandedOn_ = false;  // Of the WAD begun.
  JobOutput& output_;
};

// The path as shown: PATH, or PATH:MEMBER.
std::string ShownPath(const ListedPath& where);

// A level's figures: "things 162  monsters 20/31/45  items 10/10/12
// secrets 3", each count the game tallies.
std::string StatsFigures(const MapStats& stats);

// The WAD's game and port, as its closing line gives them: "doom2 (level
// names); boom (linedef types)".
std::string PlayText(const WadPlayFacts& play);

#endif  // KESTRIX_KESTRIX_OUTPUTS_TEXT_LISTING_H_
