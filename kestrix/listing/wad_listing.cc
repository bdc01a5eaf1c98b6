#include "kestrix/listing/wad_listing.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrix/listing/wad_facts.h"

namespace {

// The held levels given at a time, with their facts.
constexpr std::size_t kHeldBatchSize = 128;

// Takes the levels of a walk for the listing: straight on, the WAD begun
// first, or held until the WAD has been read, as many as the job's
// budget holds; the levels past them are counted, and given by a second
// walk once the held ones are.
class WadLevels final : public LevelSink {
 public:
  WadLevels(Listing& listing, const WadStart& start, WadFacts& facts)
      : listing_(listing),
        start_(start),
        facts_(facts),
        hold_(facts.HoldsLevels()),
        share_(&listing.Budget()),
        holdLimit_(listing.Budget().Left() / 2) {
    if (!hold_) listing_.BeginWad(start_);
  }

  void AddLevel(const Level& level) override {
    const FoundLevel found = FoundLevel::Of(level);
    AddLevels({&found, 1});
  }

  void AddLevels(std::span<const FoundLevel> levels) override {
    if (!hold_) {
      listing_.AddLevels(facts_.BatchOf(levels));
      return;
    }
    if (past_ == 0 && Room(levels.size())) {
      held_.insert(held_.end(), levels.begin(), levels.end());
    } else {
      past_ += levels.size();
    }
  }

  bool WantsExtents() const override { return facts_.WantsExtents(); }

  void AddLevelsAt(std::span<const FoundLevel> levels,
                   std::span<const LevelExtent> extents) override {
    facts_.TakeLevels(levels, extents);
    AddLevels(levels);
  }

  // Begins the WAD and gives the levels held, with their facts, once the
  // facts are finished; then those past them, from a second walk of wad.
  void GiveHeld(ByteSource& wad) {
    if (!hold_) return;
    listing_.BeginWad(start_);
    GiveInBatches(held_);
    if (past_ == 0) return;
    warning_ = "more levels than the job's memory budget holds until the directory's end (" +
               std::to_string(held_.size()) + " held): the directory was read again for the " +
               std::to_string(past_) + " after them";
    PastHeld rest(*this, held_.size());
    (void)listing_.Reader().ReadLevels(wad, rest);
    rest.Flush();
  }

  // The warning of a second walk, or none.
  const std::optional<std::string>& Warning() const { return warning_; }

 private:
  // The levels of the second walk past the first skip.
  class PastHeld final : public LevelSink {
   public:
    PastHeld(WadLevels& levels, std::size_t skip) : levels_(levels), skip_(skip) {}
    void AddLevel(const Level& level) override {
      const FoundLevel found = FoundLevel::Of(level);
      AddLevels({&found, 1});
    }
    void AddLevels(std::span<const FoundLevel> levels) override {
      const std::size_t skipped = std::min(skip_, levels.size());
      skip_ -= skipped;
      batch_.insert(batch_.end(), levels.begin() + static_cast<std::ptrdiff_t>(skipped),
                    levels.end());
      if (batch_.size() >= kHeldBatchSize) Flush();
    }
    void Flush() {
      levels_.GiveInBatches(batch_);
      batch_.clear();
    }

   private:
    WadLevels& levels_;
    std::size_t skip_;
    std::vector<FoundLevel> batch_;
  };

  // Makes room for count more held levels within the budget: false when it
  // holds none.
  bool Room(std::size_t count) {
    if (held_.size() + count <= held_.capacity()) return true;
    const std::size_t capacity =
        std::max({2 * held_.capacity(), held_.size() + count, std::size_t{4096}});
    const std::size_t bytes = (capacity - held_.capacity()) * sizeof(FoundLevel);
    // Half the budget at most, so that the facts have the rest.
    if (share_.Bytes() + bytes > holdLimit_ || !share_.Take(bytes)) return false;
    held_.reserve(capacity);
    return true;
  }

  void GiveInBatches(std::span<const FoundLevel> levels) {
    for (std::size_t first = 0; first < levels.size(); first += kHeldBatchSize) {
      listing_.AddLevels(
          facts_.BatchOf(levels.subspan(first, std::min(kHeldBatchSize, levels.size() - first))));
    }
  }

  Listing& listing_;
  const WadStart& start_;
  WadFacts& facts_;
  const bool hold_;
  BudgetShare share_;  // Of the job's budget, for held_.
  const std::size_t holdLimit_;
  std::vector<FoundLevel> held_;
  std::uint64_t past_ = 0;  // The levels past those held, not held.
  std::optional<std::string> warning_;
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

std::optional<Error> CutWadHeader(const ByteSource& wad) {
  if (wad.Size() >= kWadHeaderSize) return std::nullopt;
  return Error{"header cut short: " + std::to_string(wad.Size()) + " of 12 bytes"};
}

void ListWad(ByteSource& wad, const WadStart& start, Listing& listing, const ArchiveRoot* root) {
  if (std::optional<Error> cut = CutWadHeader(wad)) {
    listing.WriteError(start.where, *cut);
    return;
  }
  WadFacts facts(listing, start, root);
  facts.Source(wad);
  WadLevels levels(listing, start, facts);
  const Status read = facts.ReadDirectory(listing.Reader(), levels);
  facts.Finish();
  levels.GiveHeld(wad);
  if (levels.Warning()) facts.AddWarning(*levels.Warning());
  listing.EndWad(facts.EndOf(read ? nullptr : &read.error()));
}

void ListMapMember(ByteSource& member, const WadStart& start, std::string_view levelName,
                   Listing& listing, const ArchiveRoot* root, const ResolvedTitles* titles) {
  if (std::optional<Error> cut = CutWadHeader(member)) {
    listing.WriteError(start.where, *cut);
    return;
  }
  WadFacts facts(listing, start, root, levelName, titles);
  facts.Source(member);
  FirstLevel first(facts);
  const Status read = facts.ReadDirectory(listing.Reader(), first);
  facts.Finish();
  listing.BeginWad(start);
  if (first.level()) listing.AddLevels(facts.BatchOf({&*first.level(), 1}));
  listing.EndWad(facts.EndOf(read ? nullptr : &read.error()));
}
