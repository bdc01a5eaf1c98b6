#include "kestrix/listing/wad_listing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "kestrix/listing/wad_facts.h"

namespace {

// The held levels given at a time, with their facts.
constexpr std::size_t kHeldBatchSize = 128;

// Takes the levels of a walk for the listing: straight on, the WAD begun
// first, or held until the WAD has been read.
class WadLevels final : public LevelSink {
 public:
  WadLevels(Listing& listing, const WadStart& start, WadFacts& facts)
      : listing_(listing), start_(start), facts_(facts), hold_(facts.HoldsLevels()) {
    if (!hold_) listing_.BeginWad(start_);
  }

  void AddLevel(const Level& level) override {
    const FoundLevel found = FoundLevel::Of(level);
    AddLevels({&found, 1});
  }

  void AddLevels(std::span<const FoundLevel> levels) override {
    if (hold_) {
      held_.insert(held_.end(), levels.begin(), levels.end());
    } else {
      listing_.AddLevels(facts_.BatchOf(levels));
    }
  }

  bool WantsExtents() const override { return facts_.WantsExtents(); }

  void AddLevelsAt(std::span<const FoundLevel> levels,
                   std::span<const LevelExtent> extents) override {
    facts_.TakeLevels(levels, extents);
    AddLevels(levels);
  }

  // Begins the WAD and gives the levels held, with their facts, once the
  // facts are finished.
  void GiveHeld() {
    if (!hold_) return;
    listing_.BeginWad(start_);
    const std::span<const FoundLevel> held(held_);
    for (std::size_t first = 0; first < held.size(); first += kHeldBatchSize) {
      listing_.AddLevels(
          facts_.BatchOf(held.subspan(first, std::min(kHeldBatchSize, held.size() - first))));
    }
  }

 private:
  Listing& listing_;
  const WadStart& start_;
  WadFacts& facts_;
  const bool hold_;
  std::vector<FoundLevel> held_;
};

// Keeps the first level of a walk, and hands the extents to the facts.
class FirstLevel final : public LevelSink {
 public:
  explicit FirstLevel(WadFacts& facts) : facts_(facts) {}

  void AddLevel(const Level& level) override {
    if (!level_) level_ = FoundLevel::Of(level);
  }
  void AddLevels(std::span<const FoundLevel> levels) override {
    if (!level_ && !levels.empty()) level_ = levels.front();
  }
  bool WantsExtents() const override { return facts_.WantsExtents(); }
  void AddLevelsAt(std::span<const FoundLevel> levels,
                   std::span<const LevelExtent> extents) override {
    facts_.TakeLevels(levels, extents);
    AddLevels(levels);
  }

  const std::optional<FoundLevel>& level() const { return level_; }

 private:
  WadFacts& facts_;
  std::optional<FoundLevel> level_;
};

}  // namespace

void ListWad(ByteSource& wad, const WadStart& start, Listing& listing, const ArchiveRoot* root) {
  WadFacts facts(listing, start, root);
  facts.Source(wad);
  WadLevels levels(listing, start, facts);
  const Status read = facts.ReadDirectory(listing.Reader(), levels);
  facts.Finish();
  levels.GiveHeld();
  listing.EndWad(facts.EndOf(read ? nullptr : &read.error()));
}

void ListMapMember(ByteSource& member, const WadStart& start, std::string_view levelName,
                   Listing& listing, const ArchiveRoot* root, const ResolvedTitles* titles) {
  WadFacts facts(listing, start, root, levelName, titles);
  facts.Source(member);
  FirstLevel first(facts);
  const Status read = facts.ReadDirectory(listing.Reader(), first);
  facts.Finish();
  listing.BeginWad(start);
  if (first.level()) listing.AddLevels(facts.BatchOf({&*first.level(), 1}));
  listing.EndWad(facts.EndOf(read ? nullptr : &read.error()));
}
