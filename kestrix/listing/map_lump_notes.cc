#include "kestrix/listing/map_lump_notes.h"

#include <cstring>
#include <string_view>

namespace {

// True when an entry of that name may be a level's map lump that is read.
bool IsReadLumpName(const DirectoryEntry& entry) {
  const std::string_view name(entry.name, strnlen(entry.name, kLumpNameSize));
  return name == "TEXTMAP" || MapLumpNamed(name).has_value();
}

}  // namespace

MapLumpNotes::~MapLumpNotes() { budget_.Give(held_); }

void MapLumpNotes::TakeLevels(std::span<const FoundLevel> levels,
                              std::span<const LevelExtent> extents) {
  for (std::size_t i = 0; i < levels.size(); ++i) {
    ++found_;
    if (!refused_ && !budget_.Take(levelCost_)) refused_ = true;
    if (refused_) {
      if (!firstGivenUp_) firstGivenUp_ = std::string(levels[i].AsLevel().name);
      continue;
    }
    held_ += levelCost_;
    NotedLevel& level = levels_.emplace_back();
    level.name = std::string(levels[i].AsLevel().name);
    level.extent = extents[i];
    level.places.format = levels[i].format;
  }
  // Levels given again after the walk's end (the rule's second look from a
  // TEXTMAP without ENDMAP) lie among entries taken already.
  PlaceLevels(taken_);
}

void MapLumpNotes::TakeEntries(const unsigned char* entries, std::size_t count,
                               std::uint64_t first) {
  taken_ = first + count;
  for (std::size_t i = 0; i < count; ++i) {
    // Once no level is noted any more, an entry belongs to none waiting.
    if (refused_ && placed_ == levels_.size()) break;
    const DirectoryEntry entry = DecodeDirectoryEntry(entries + i * kDirectoryEntrySize);
    if (IsReadLumpName(entry)) {
      if (!budget_.Take(sizeof(KeptEntry))) {
        GiveUpUnplaced();
        break;
      }
      held_ += sizeof(KeptEntry);
      kept_.push_back({first + i, entry});
    }
    // Each level as soon as its map data is taken, so that few entries wait.
    PlaceLevels(first + i + 1);
  }
  PlaceLevels(taken_);
}

void MapLumpNotes::Finish() { PlaceLevels(~std::uint64_t{0}); }

void MapLumpNotes::PlaceLevels(std::uint64_t end) {
  while (placed_ < levels_.size() && levels_[placed_].extent.end <= end) {
    NotedLevel& level = levels_[placed_++];
    for (const KeptEntry& kept : kept_) {
      if (kept.index <= level.extent.marker) continue;
      if (kept.index >= level.extent.end) break;
      if (level.places.format != LevelFormat::kUdmf || kept.index == level.extent.marker + 1) {
        TakeMapLumpEntry(kept.entry, &level.places);
      }
    }
    // What lies before the level's end is no later level's.
    while (!kept_.empty() && kept_.front().index < level.extent.end) DropFirstKept();
  }
  if (refused_ && placed_ == levels_.size()) {
    while (!kept_.empty()) DropFirstKept();
  }
}

void MapLumpNotes::DropFirstKept() {
  kept_.pop_front();
  budget_.Give(sizeof(KeptEntry));
  held_ -= sizeof(KeptEntry);
}

void MapLumpNotes::GiveUpUnplaced() {
  refused_ = true;
  const std::size_t unplaced = levels_.size() - placed_;
  if (unplaced > 0) firstGivenUp_ = levels_[placed_].name;
  levels_.resize(placed_);
  budget_.Give(unplaced * levelCost_);
  held_ -= unplaced * levelCost_;
  while (!kept_.empty()) DropFirstKept();
}
