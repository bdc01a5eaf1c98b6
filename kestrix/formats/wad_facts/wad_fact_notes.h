// What a walk of a WAD's directory notes for the facts of the WAD as a
// whole: the games whose signature lumps it holds, and where its GAMEINFO and
// COMPLVL lumps are, for the listing to read them.
#ifndef KESTRIX_KESTRIX_FORMATS_WAD_FACTS_WAD_FACT_NOTES_H_
#define KESTRIX_KESTRIX_FORMATS_WAD_FACTS_WAD_FACT_NOTES_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "kestrix/formats/lump_place.h"
#include "kestrix/formats/maps/game.h"
#include "kestrix/formats/wad_reader.h"

// Takes every entry of one WAD's directory, in order, as DirectoryReader
// walks it; memory stays the same whatever the directory.
class WadFactNotes final : public DirectoryObserver {
 public:
  void TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t first) override;

  // The games whose signature lumps the directory holds (SignatureLumpGame).
  GameSet signatureGames() const { return signatureGames_; }
  // The last GAMEINFO and the last COMPLVL entry, as the ports take them.
  const std::optional<LumpPlace>& gameInfo() const { return gameInfo_; }
  const std::optional<LumpPlace>& complevel() const { return complevel_; }

 private:
  GameSet signatureGames_ = 0;
  std::optional<LumpPlace> gameInfo_;
  std::optional<LumpPlace> complevel_;
};

#endif  // KESTRIX_KESTRIX_FORMATS_WAD_FACTS_WAD_FACT_NOTES_H_
