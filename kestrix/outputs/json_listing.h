// The output for programs: JSON Lines, one object a WAD read, its keys in
// this order: "path", "member" (a member of an archive only), "type",
// "levels" (an array of {"name", "format"}) and "error" (when the WAD could
// not be read to its end). What could not be read at all gives an object of
// "path", ["member",] "error"; an archive without WADs one with its format
// as "type" ("zip") and no levels. Each object is written as the WAD is
// walked, never held whole.
//
// A path, member or name that is not UTF-8 is written with U+FFFD for each
// sequence that is not, and a key beside it, "path_bytes", "member_bytes" or
// "name_bytes", gives its exact bytes in base64.
//
// Levels with titles have "name", "format", "title" (a string, or null when
// it has none) and "title_from" (the kind of lump that named the level,
// "UMAPINFO" ... "DEHACKED", or null when none did); a title that is not
// UTF-8 has a "title_bytes" beside it, as a name does. A level's "stats"
// (with statistics) follows its "title_from", or its "format": an object of
// its counts, or null when they are not known. With pictures, a level's
// "picture" and "thumbnail" (its files' names in the folder drawn into)
// follow, or its "picture_error" when they could not be made. After "levels" the WAD's
// object has, with statistics, "game", "port" and "text_file", then, with
// digests, "md5", "sha256" and "iwad", then "warnings", an array of
// strings, when its end gives any.
#ifndef KESTRIX_KESTRIX_OUTPUTS_JSON_LISTING_H_
#define KESTRIX_KESTRIX_OUTPUTS_JSON_LISTING_H_

#include <cstddef>
#include <span>

#include "kestrix/listing/listing_writer.h"
#include "kestrix/outputs/job_output.h"

class JsonListingWriter final : public ListingWriter {
 public:
  explicit JsonListingWriter(JobOutput& output) : output_(output) {}

  void BeginWad(const WadStart& wad) override;
  void AddLevels(const LevelBatch& batch) override;
  void EndWad(const WadEnd& end) override;
  void WriteError(const ListedPath& where, const Error& error) override;
  void WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) override;

 private:
  // Writes "path" and "member", with their "_bytes" keys where needed.
  void WritePathKeys(const ListedPath& where);
  // Writes "game", "port" and "text_file", each after ", ".
  void WritePlayKeys(const WadPlayFacts& play);
  // Writes the objects of levels whose names and formats alone are given,
  // straight into the output room.
  void WriteNamesAndFormats(std::span<const FoundLevel> levels);
  // Writes a level's object, its name of any bytes, with the facts of the
  // batch's level at index, after what goes before it.
  void WriteLevelObject(const LevelBatch& batch, std::size_t index);

  bool firstLevel_ = true;
  JobOutput& output_;
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_JSON_LISTING_H_
