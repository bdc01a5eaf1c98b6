#include "kestrix/listing/wad_stats.h"

#include <algorithm>
#include <numeric>

#include "kestrix/formats/maps/dehacked_things.h"
#include "kestrix/formats/maps/textmap_reader.h"
#include "kestrix/formats/maps/thing_tables.h"
#include "kestrix/formats/wad_facts/complevel_lump.h"
#include "kestrix/formats/wad_facts/gameinfo_lump.h"
#include "kestrix/formats/wad_facts/map_game_notes.h"
#include "kestrix/formats/zip/read_at.h"

namespace {

// The game whose tables count a level when no evidence tells the WAD's:
// Doom II's, the Doom engine's table with every type of Doom's in it.
constexpr Game kGameWhenNoneTells = Game::kDoom2;

// The places of the level's lumps that hold bytes, in the order they lie.
std::vector<LumpPlace> PlacesOf(const MapLumpPlaces& places) {
  std::vector<LumpPlace> held;
  if (places.format == LevelFormat::kUdmf) {
    if (places.textmap) held.push_back(*places.textmap);
  } else {
    for (const std::optional<LumpPlace>& place : places.lumps) {
      if (place && place->size > 0) held.push_back(*place);
    }
  }
  std::sort(held.begin(), held.end(),
            [](const LumpPlace& a, const LumpPlace& b) { return a.offset < b.offset; });
  return held;
}

}  // namespace

WadStats::WadStats(JobBudget& budget, MapReader& reader, bool inArchive, WadPictures* pictures)
    : reader_(reader),
      inArchive_(inArchive),
      pictures_(pictures),
      lumps_(budget, sizeof(NotedLevel) + sizeof(LevelReading) + kMaxTextmapToken) {}

void WadStats::TakeLevels(std::span<const FoundLevel> levels,
                          std::span<const LevelExtent> extents) {
  lumps_.TakeLevels(levels, extents);
}

void WadStats::NameLevel(std::size_t index, std::string name) {
  lumps_.Finish();
  if (index < lumps_.levels().size()) lumps_.levels()[index].name = std::move(name);
}

void WadStats::Warn(std::string text) {
  if (warnings_.size() < kMaxStatsWarnings) {
    warnings_.push_back(std::move(text));
  } else {
    ++warningsLeftOut_;
  }
}

std::optional<std::string> WadStats::ReadSmallLump(ByteSource& wad, std::string_view name,
                                                   const LumpPlace& place, std::size_t maxBytes) {
  if (!LiesWithin(place, wad.Size())) {
    Warn(std::string(name) + ": lump lies past the end of the file; not read");
    return std::nullopt;
  }
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(place.size, maxBytes)), '\0');
  Result<std::size_t> read =
      ReadAt(wad, place.offset, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  if (!read) {
    Warn(std::string(name) + ": " + read.error().reason + "; not read");
    return std::nullopt;
  }
  bytes.resize(*read);
  return bytes;
}

void WadStats::Read(ByteSource& wad, std::span<const HeldTitleLump* const> patches) {
  lumps_.Finish();
  std::vector<ThingPatch> thingPatches;
  for (const HeldTitleLump* patch : patches) {
    DehackedThings things = ReadDehackedThings(patch->bytes);
    AddDehackedFeatures(patch->name, things, features_);
    thingPatches.insert(thingPatches.end(), things.patches.begin(), things.patches.end());
  }
  if (facts_.gameInfo()) {
    if (std::optional<std::string> lump =
            ReadSmallLump(wad, "GAMEINFO", *facts_.gameInfo(), kMaxGameInfoBytes)) {
      gameInfoIwad_ = GameInfoIwad(*lump);
    }
  }
  if (facts_.complevel()) {
    if (std::optional<std::string> lump =
            ReadSmallLump(wad, "COMPLVL", *facts_.complevel(), kMaxComplevelBytes)) {
      ComplevelDeclaration declaration = ReadComplevelLump(*lump);
      declared_ = declaration.level;
      if (!declaration.warning.empty()) Warn(std::move(declaration.warning));
    }
  }
  if (thingPatches.empty()) {
    ReadMaps(wad, CountingTables::Default());
  } else {
    ReadMaps(wad, CountingTables::WithPatches(thingPatches));
  }
}

void WadStats::ReadMaps(ByteSource& wad, const CountingTables& tables) {
  std::vector<NotedLevel>& levels = lumps_.levels();
  readings_.resize(levels.size());
  if (pictures_ != nullptr) pictures_->Begin(levels.size());
  std::vector<std::vector<LumpPlace>> places(levels.size());
  std::vector<std::size_t> order(levels.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t i = 0; i < levels.size(); ++i) places[i] = PlacesOf(levels[i].places);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::uint64_t first = places[a].empty() ? 0 : places[a].front().offset;
    const std::uint64_t second = places[b].empty() ? 0 : places[b].front().offset;
    return first < second;
  });
  const std::uint64_t mostBytes = kMapReadFactor * wad.Size();
  std::uint64_t bytesRead = 0;
  std::uint64_t reached = 0;
  std::size_t rereads = 0;
  std::size_t pastTheBytes = 0;
  std::size_t pastTheRereads = 0;
  for (const std::size_t index : order) {
    const NotedLevel& level = levels[index];
    std::uint64_t bytes = 0;
    std::uint64_t end = 0;
    bool within = true;
    for (const LumpPlace& place : places[index]) {
      bytes += place.size;
      end = std::max(end, place.offset + place.size);
      within = within && LiesWithin(place, wad.Size());
    }
    // A level with a lump past the end reads nothing: the reader says so.
    if (within) {
      if (bytes > mostBytes - std::min(mostBytes, bytesRead)) {
        ++pastTheBytes;
        continue;
      }
      if (inArchive_ && !places[index].empty() && places[index].front().offset < reached) {
        if (rereads == kMaxMemberRereads) {
          ++pastTheRereads;
          continue;
        }
        ++rereads;
      }
      // Counted whether the reading succeeds or not: a failed one reads too.
      bytesRead += bytes;
      reached = std::max(reached, end);
    }
    LevelReading& reading = readings_[index];
    MapTallier tallier(level.places.format, tables);
    PortFeatureScanner scanner(level.name, level.places.format, features_);
    MapGameNotes gameNotes;
    SplitRecordSink portAndGame(scanner, gameNotes);
    SplitRecordSink all(tallier, portAndGame);
    GeometryCollector* const collector =
        pictures_ != nullptr ? pictures_->StartLevel(index, level, bytes) : nullptr;
    std::optional<SplitRecordSink> allAndPicture;
    if (collector != nullptr) allAndPicture.emplace(all, *collector);
    MapWarnings warnings;
    const Status read =
        reader_.Read(wad, level.places,
                     allAndPicture ? static_cast<MapRecordSink&>(*allAndPicture) : all, warnings);
    for (std::string& text : warnings.Texts()) Warn(level.name + ": " + text);
    if (!read) {
      Warn(level.name + ": " + read.error().reason);
      if (collector != nullptr) pictures_->FailLevel(index, "not drawn: " + read.error().reason);
      continue;
    }
    if (collector != nullptr) pictures_->EndLevel(index);
    reading.tally = tallier.tally();
    reading.thingGames = gameNotes.thingGames();
    reading.udmfNamespace = gameNotes.udmfNamespace();
  }
  if (pastTheBytes > 0) {
    Warn(std::to_string(pastTheBytes) + (pastTheBytes == 1 ? " level has" : " levels have") +
         " no statistics: their map lumps, shared with other levels', would bring the bytes "
         "read to more than " +
         std::to_string(kMapReadFactor) + " times the WAD's size");
  }
  if (pastTheRereads > 0) {
    Warn(std::to_string(pastTheRereads) + (pastTheRereads == 1 ? " level has" : " levels have") +
         " no statistics: their map lumps lie behind those read before, and a WAD in an "
         "archive is read back at most " +
         std::to_string(kMaxMemberRereads) + " times");
  }
}

void WadStats::Decide(const IwadRelease* release, std::string_view textFileGame) {
  const std::vector<NotedLevel>& levels = lumps_.levels();
  readings_.resize(levels.size());
  std::vector<MapGameFacts> maps;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (!readings_[i].tally) continue;
    maps.push_back({levels[i].name, levels[i].places.format, readings_[i].udmfNamespace,
                    readings_[i].thingGames});
  }
  GameEvidence evidence;
  evidence.release = release;
  if (gameInfoIwad_) evidence.gameInfoIwad = *gameInfoIwad_;
  evidence.textFileGame = textFileGame;
  evidence.signatureLumps = facts_.signatureGames();
  evidence.maps = maps;
  game_ = DecideGame(evidence);
  port_ = DecidePort(features_, declared_, game_ ? std::optional<Game>(game_->game) : std::nullopt);
  const Game counted = game_ ? game_->game : kGameWhenNoneTells;
  for (LevelReading& reading : readings_) {
    if (reading.tally) reading.stats = MapStatsOf(*reading.tally, counted, port_.needs.kind);
  }
  if (pictures_ != nullptr) pictures_->Decide(counted, port_.needs.kind);
  const std::size_t givenUp = lumps_.levelsFound() - levels.size();
  if (givenUp > 0) {
    const std::size_t after = givenUp - 1;
    Warn(lumps_.firstGivenUp().value_or("") +
         (after == 0 ? ""
                     : " and the " + std::to_string(after) + (after == 1 ? " level" : " levels") +
                           " after it") +
         ": no statistics: the job's memory budget of " +
         std::to_string(kJobBudgetBytes / (1024 * 1024)) + " MiB is spent");
  }
  if (warningsLeftOut_ > 0) {
    warnings_.push_back(std::to_string(warningsLeftOut_) + " further warnings left out");
    warningsLeftOut_ = 0;
  }
}

const std::optional<MapStats>& WadStats::StatsOf(std::size_t index) const {
  static const std::optional<MapStats> kUnknown;
  if (index >= readings_.size()) return kUnknown;
  return readings_[index].stats;
}
