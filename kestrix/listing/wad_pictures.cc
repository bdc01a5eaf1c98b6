#include "kestrix/listing/wad_pictures.h"

#include <new>
#include <string_view>

#include "kestrix/formats/maps/map_tally.h"
#include "kestrix/pictures/level_pictures.h"

namespace {

// The pictures of a level whose map was never read, or found past the
// levels the budget could note.
const LevelPicture kNotRead{.error = "not drawn: its map lumps were not read"};
const LevelPicture kPastTheBudget{.error = "not drawn: the job's memory budget is spent"};

// The keys that a game's lock numbers name.
LockNumbering LocksOf(Game game) {
  switch (game) {
    case Game::kHeretic:
    case Game::kHexen:
    case Game::kStrife:
      return LockNumbering::kOtherKeys;
    case Game::kDoom:
    case Game::kDoom2:
    case Game::kChex:
      break;
  }
  return LockNumbering::kDoomKeys;
}

}  // namespace

WadPictures::WadPictures(JobBudget& budget, OutputFolder& folder, const ListedPath& where)
    : budget_(budget), folder_(folder), where_(where) {
  shownWad_ = std::string(where.path);
  for (const std::string_view enclosing : where.within) shownWad_ += ":" + std::string(enclosing);
  if (where.member) shownWad_ += ":" + std::string(*where.member);
}

WadPictures::~WadPictures() {
  for (Level& level : levels_) Release(level);
}

void WadPictures::Begin(std::size_t levels) {
  levels_.resize(levels);
  for (Level& level : levels_) level.picture = kNotRead;
}

GeometryCollector* WadPictures::StartLevel(std::size_t index, const NotedLevel& noted,
                                           std::uint64_t lumpBytes) {
  if (index >= levels_.size()) return nullptr;
  Level& level = levels_[index];
  level.name = noted.name;
  level.format = noted.places.format;
  level.markerIndex = noted.extent.marker;
  const std::uint64_t cost = kGeometryCostPerLumpByte * lumpBytes;
  if (cost > budget_.Left() || !budget_.Take(static_cast<std::size_t>(cost))) {
    level.picture = kPastTheBudget;
    return nullptr;
  }
  level.heldBytes = static_cast<std::size_t>(cost);
  // Gathered with Boom's secrets and Doom's keys; the decision settles both.
  level.collector.emplace(noted.places.format, true, LockNumbering::kDoomKeys);
  return &*level.collector;
}

void WadPictures::EndLevel(std::size_t index) {
  if (index >= levels_.size() || !levels_[index].collector) return;
  Level& level = levels_[index];
  try {
    MapGeometry map = level.collector->Geometry();
    level.collector.reset();
    if (DrawnByGameRules(map)) {
      // Held in what was taken for gathering it, which it does not pass.
      level.held = std::move(map);
      return;
    }
    Draw(level, map);
  } catch (const std::bad_alloc&) {
    level.picture = LevelPicture{.error = "not drawn: out of memory"};
    Release(level);
  }
}

void WadPictures::FailLevel(std::size_t index, std::string reason) {
  if (index >= levels_.size()) return;
  levels_[index].picture = LevelPicture{.error = std::move(reason)};
  Release(levels_[index]);
}

void WadPictures::Decide(Game game, PortKind port) {
  for (Level& level : levels_) {
    if (!level.held) continue;
    ApplyGameRules(*level.held, CountsBoomSecrets(level.format, game, port), LocksOf(game));
    Draw(level, *level.held);
  }
}

void WadPictures::Draw(Level& level, const MapGeometry& map) {
  const std::size_t drawing = PicturesMemoryOf(map);
  if (!budget_.Take(drawing)) {
    level.picture = kPastTheBudget;
    Release(level);
    return;
  }
  std::string title;
  if (titles_ != nullptr && titles_->anyLumps) {
    title = titles_->titles.TitleOf(level.name).text.value_or("");
  }
  const LevelPictureRequest request{.path = where_.path,
                                    .member = where_.member.value_or(""),
                                    .shownWad = shownWad_,
                                    .levelName = level.name,
                                    .title = title,
                                    .levelIndex = level.markerIndex,
                                    .within = where_.within};
  Result<LevelPictures> written = WriteLevelPictures(folder_, request, map);
  budget_.Give(drawing);
  if (written) {
    level.picture = LevelPicture{.picture = std::move(written->names.picture),
                                 .thumbnail = std::move(written->names.thumbnail),
                                 .thumbnailWidth = written->thumbnailWidth,
                                 .thumbnailHeight = written->thumbnailHeight};
  } else {
    level.picture = LevelPicture{.error = std::move(written.error().reason)};
  }
  Release(level);
}

void WadPictures::Release(Level& level) {
  level.collector.reset();
  level.held.reset();
  budget_.Give(level.heldBytes);
  level.heldBytes = 0;
}

const LevelPicture& WadPictures::PictureOf(std::size_t index) const {
  if (index >= levels_.size()) return kPastTheBudget;
  return levels_[index].picture;
}
