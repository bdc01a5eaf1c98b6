// The facts asked of one WAD and its levels, each from its reader: noted as
// the WAD's directory is walked, read once it has been (the title lumps, the
// statistics' lumps and maps, the text file), then handed on beside the
// levels' batches and at the WAD's end. A fact that needs the whole WAD
// before any level can be given (a title, a level's statistics) makes the
// listing hold the levels until then. With --hash the WAD is read through a
// source that hashes its bytes as they go by, so that the walk of the
// directory and the reads after it hash the WAD in one pass where they go
// forward.
#ifndef KESTRIX_KESTRIX_LISTING_WAD_FACTS_H_
#define KESTRIX_KESTRIX_LISTING_WAD_FACTS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/result.h"
#include "kestrix/formats/wad_facts/hashing_source.h"
#include "kestrix/formats/wad_reader.h"
#include "kestrix/listing/archive_root.h"
#include "kestrix/listing/asked_facts.h"
#include "kestrix/listing/listing.h"
#include "kestrix/listing/listing_records.h"
#include "kestrix/listing/title_sources.h"
#include "kestrix/listing/wad_stats.h"

class WadFacts {
 public:
  // The facts asked by listing of the WAD that start says, a member of the
  // archive whose root is root (null: none, or no archive); all of them
  // outlive this. A map member (mapMemberLevel: the level it is named as)
  // is one level, its first, titled from the archive's title files alone
  // (mapMemberTitles, resolved once for the archive).
  WadFacts(Listing& listing, const WadStart& start, const ArchiveRoot* root,
           std::optional<std::string_view> mapMemberLevel = std::nullopt,
           const ResolvedTitles* mapMemberTitles = nullptr);
  ~WadFacts();
  WadFacts(const WadFacts&) = delete;
  WadFacts& operator=(const WadFacts&) = delete;

  // True when the levels must wait for the whole WAD.
  bool HoldsLevels() const { return asked_.titles || asked_.ReadsMaps(); }
  // True when the levels' extents are taken (TakeLevels).
  bool WantsExtents() const { return stats_.has_value(); }

  // What the WAD is read through: wad, or with --hash wad hashed as it is
  // read; valid while this and wad live.
  ByteSource& Source(ByteSource& wad);

  // Walks the directory of the WAD given to Source with reader, its levels
  // to sink and its entries to the facts' readers.
  Status ReadDirectory(DirectoryReader& reader, LevelSink& sink);
  // Takes the levels the walk found, with their extents.
  void TakeLevels(std::span<const FoundLevel> levels, std::span<const LevelExtent> extents);

  // Reads what the directory has shown the facts to need, once it has been
  // walked, and decides what follows from it all.
  void Finish();

  // The levels with their facts, valid until the next call; levels outlive
  // it. Levels are given in directory order, each once. After Finish when
  // HoldsLevels().
  LevelBatch BatchOf(std::span<const FoundLevel> levels);

  // Adds a warning of the WAD's, for its end.
  void AddWarning(std::string warning) { warnings_.push_back(std::move(warning)); }

  // The WAD's end, with error (null: none) unless a fact's reading gave
  // one first; valid while this lives. After Finish.
  WadEnd EndOf(const Error* error);

 private:
  // Finds and reads the WAD's text file.
  void ReadTextFile();

  const AskedFacts& asked_;
  Listing& listing_;
  const WadStart& start_;
  const ArchiveRoot* root_;
  const std::optional<std::string_view> mapMemberLevel_;
  const ResolvedTitles* mapMemberTitles_;
  ByteSource* wad_ = nullptr;
  std::optional<HashingSource> hashing_;
  TitleLumpNotes titleLumps_;
  std::optional<ResolvedTitles> titles_;  // Once finished, with --titles.
  std::optional<WadPictures> pictures_;   // With --draw; before stats_, which draws with it.
  std::optional<WadStats> stats_;
  bool tookMemberLevel_ = false;         // A map member's level, taken.
  std::size_t batched_ = 0;              // The levels given in batches.
  std::vector<LevelTitle> batchTitles_;  // Of the last batch.
  std::vector<std::optional<MapStats>> batchStats_;
  std::vector<LevelPicture> batchPictures_;
  std::vector<std::string_view> batchNames_;
  WadPlayFacts play_;
  WadHashFacts hash_;
  std::optional<Error> hashError_;
  std::vector<std::string> warnings_;
  std::size_t textFileBytes_ = 0;  // Taken from the budget.
};

#endif  // KESTRIX_KESTRIX_LISTING_WAD_FACTS_H_
