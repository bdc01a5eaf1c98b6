#include "kestrix/formats/level_rule.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// The names the rule looks for, each one bit: the fifteen map lumps of binary
// map data, then TEXTMAP and ENDMAP.
constexpr std::string_view kRuleNames[] = {
    "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
    "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "SCRIPTS",
    "LEAFS",  "LIGHTS",   "MACROS",   "TEXTMAP",  "ENDMAP"};
constexpr std::size_t kMapLumpCount = 15;
constexpr std::uint32_t kMapLumpBits = (1u << kMapLumpCount) - 1;
constexpr std::uint32_t kTextmapBit = 1u << 15;
constexpr std::uint32_t kRequiredBits = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 7;
constexpr std::uint32_t kHexenBits = 1u << 10;
constexpr std::uint32_t kDoom64Bits = 1u << 12 | 1u << 13 | 1u << 14;

// A name as the eight bytes of an entry hold it, as one number (NameBytesOf),
// and the mask of its bytes and the NUL after it: an entry holds the name when
// its bytes under the mask are the name's, whatever follows the NUL.
struct alignas(16) RuleName {
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;
};

constexpr RuleName RuleNameOf(std::string_view name) {
  RuleName rule;
  for (std::size_t i = 0; i < name.size(); ++i) {
    rule.bytes |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  rule.mask =
      name.size() + 1 >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (name.size() + 1))) - 1;
  return rule;
}

// The names are told apart by their first five bytes (the shortest, SEGS, and
// its NUL), hashed into a table of 64 places by one multiplication, with a
// multiplier found while compiling that gives each name a place of its own.
// The multiplier's low 24 bits are 0, so that only the five bytes make the
// product's top bits; those give the place's offset in the table.
constexpr std::size_t kTableSize = 64;
constexpr int kOffsetShift = 54;
constexpr std::uint64_t kOffsetMask = (kTableSize - 1) * sizeof(RuleName);

constexpr std::size_t OffsetOf(std::uint64_t nameBytes, std::uint64_t multiplier) {
  return static_cast<std::size_t>((nameBytes * multiplier) >> kOffsetShift & kOffsetMask);
}

constexpr bool GivesEachNameAPlace(std::uint64_t multiplier) {
  std::array<bool, kTableSize> taken{};
  for (std::string_view name : kRuleNames) {
    const std::size_t place = OffsetOf(RuleNameOf(name).bytes, multiplier) / sizeof(RuleName);
    if (taken[place]) return false;
    taken[place] = true;
  }
  return true;
}

// Tries multipliers far apart, so that each places the names anew.
constexpr std::uint64_t FindMultiplier() {
  for (std::uint64_t seed = 0x9E3779B97F4A7C15;; seed += 0xBF58476D1CE4E5B9) {
    const std::uint64_t multiplier = (seed | 1) << 24;
    if (GivesEachNameAPlace(multiplier)) return multiplier;
  }
}

constexpr std::uint64_t kMultiplier = FindMultiplier();

// The names at their places, and each one's bit. An empty place has a mask
// of 0 and bytes of 1, which no name matches.
struct RuleTable {
  std::array<RuleName, kTableSize> names{};
  std::array<std::uint32_t, kTableSize> bits{};
};

constexpr RuleTable MakeTable() {
  RuleTable table;
  for (RuleName& empty : table.names) empty.bytes = 1;
  for (std::size_t i = 0; i < std::size(kRuleNames); ++i) {
    const RuleName rule = RuleNameOf(kRuleNames[i]);
    const std::size_t place = OffsetOf(rule.bytes, kMultiplier) / sizeof(RuleName);
    table.names[place] = rule;
    table.bits[place] = std::uint32_t{1} << i;
  }
  return table;
}

constexpr RuleTable kTable = MakeTable();

// The map lumps' names in the order of their bits, as RuleNameOf gives them:
// bytes as an entry holds the name padded with NULs. Sixteen bytes apart, as
// the entries are, so that a walk along both takes one index.
constexpr std::array<RuleName, kMapLumpCount> MakeMapLumpsInOrder() {
  std::array<RuleName, kMapLumpCount> names{};
  for (std::size_t i = 0; i < kMapLumpCount; ++i) names[i] = RuleNameOf(kRuleNames[i]);
  return names;
}

constexpr std::array<RuleName, kMapLumpCount> kMapLumpsInOrder = MakeMapLumpsInOrder();
constexpr RuleName kEndmap = RuleNameOf("ENDMAP");

// The name bytes of the entry at.
inline std::uint64_t NameAt(const unsigned char* at) { return NameBytesAt(at); }

// The bytes of the entries from entries on, up to limit bytes (whole
// entries), that hold one after another the names of expected, expected +
// 1, ... padded with NULs; two entries a turn, the entries and the names
// walked with one offset.
inline std::size_t EntriesInOrder(const unsigned char* entries, const RuleName* expected,
                                  std::size_t limit) {
  static_assert(sizeof(RuleName) == kDirectoryEntrySize);
  const auto* names = reinterpret_cast<const unsigned char*>(expected);
  auto differs = [&](std::size_t offset) {
    return NameAt(entries + offset) ^ reinterpret_cast<const RuleName*>(names + offset)->bytes;
  };
  const std::size_t pairsEnd = limit & ~(2 * kDirectoryEntrySize - 1);
  std::size_t offset = 0;
  for (; offset != pairsEnd; offset += 2 * kDirectoryEntrySize) {
    const std::uint64_t first = differs(offset);
    if ((first | differs(offset + kDirectoryEntrySize)) != 0) {
      return first == 0 ? offset + kDirectoryEntrySize : offset;
    }
  }
  if (offset != limit && differs(offset) == 0) offset += kDirectoryEntrySize;
  return offset;
}

// The format that a binary run of the lumps, one bit each, gives.
constexpr LevelFormat BinaryFormatOf(std::uint32_t lumps) {
  if (lumps & kHexenBits) return LevelFormat::kHexen;
  if (lumps & kDoom64Bits) return LevelFormat::kDoom64;
  return LevelFormat::kDoom;
}

// The difference between the name of the entry at place (of entries) and
// the map lump's name expected there: 0 when it holds that name.
template <std::size_t kPlace>
inline std::uint64_t DiffersAt(const unsigned char* entries) {
  return NameAt(entries + kPlace * kDirectoryEntrySize) ^ kMapLumpsInOrder[kPlace].bytes;
}

// The entries from entries on that hold the map lumps' names in order from
// THINGS, where all fifteen places lie in the block, when they are at least
// the eight up to SECTORS, which a level needs; else 0. The first eight are
// compared unrolled against names known when compiling, joined to one
// branch.
inline std::size_t RunFromThings(const unsigned char* entries) {
  if ((DiffersAt<0>(entries) | DiffersAt<1>(entries) | DiffersAt<2>(entries) |
       DiffersAt<3>(entries) | DiffersAt<4>(entries) | DiffersAt<5>(entries) |
       DiffersAt<6>(entries) | DiffersAt<7>(entries)) != 0) {
    return 0;
  }
  std::size_t run = 8;
  while (run < kMapLumpCount &&
         NameAt(entries + run * kDirectoryEntrySize) == kMapLumpsInOrder[run].bytes) {
    ++run;
  }
  return run;
}

// The format of a level whose map data is the first lumps of the map lumps
// in order, by their number.
constexpr std::array<LevelFormat, kMapLumpCount + 1> kRunFormats = [] {
  std::array<LevelFormat, kMapLumpCount + 1> formats{};
  for (std::size_t run = 0; run <= kMapLumpCount; ++run) {
    formats[run] = BinaryFormatOf((std::uint32_t{1} << run) - 1);
  }
  return formats;
}();

// The bit of the rule's name that the entry's name bytes hold, or 0.
inline std::uint32_t RuleBitOf(std::uint64_t nameBytes) {
  const std::size_t offset = OffsetOf(nameBytes, kMultiplier);
  const auto& rule = *reinterpret_cast<const RuleName*>(
      reinterpret_cast<const char*>(kTable.names.data()) + offset);
  return (nameBytes & rule.mask) == rule.bytes ? kTable.bits[offset / sizeof(RuleName)] : 0;
}

}  // namespace

std::string_view LevelFormatName(LevelFormat format) {
  switch (format) {
    case LevelFormat::kDoom:
      return "doom";
    case LevelFormat::kHexen:
      return "hexen";
    case LevelFormat::kDoom64:
      return "doom64";
    case LevelFormat::kUdmf:
      return "udmf";
  }
  return "doom";
}

void LevelSink::AddLevels(std::span<const FoundLevel> levels) {
  for (const FoundLevel& level : levels) AddLevel(level.AsLevel());
}

void LevelSink::AddLevelsAt(std::span<const FoundLevel> levels, std::span<const LevelExtent>) {
  AddLevels(levels);
}

template <bool kExtents>
void LevelScanner::AddLevel(std::uint64_t marker, LevelFormat format, LevelExtent extent) {
  FoundLevel& level = levels_[heldLevels_];
  for (std::size_t i = 0; i < kLumpNameSize; ++i) {
    level.nameBytes[i] = static_cast<char>(marker >> (8 * i));
  }
  // The lowest byte that is 0 sets bit 7 of its place, none below it does;
  // with no 0 the count of trailing zeros is 64.
  const std::uint64_t zeros = (marker - 0x0101010101010101) & ~marker & 0x8080808080808080;
  level.nameLength = static_cast<std::uint8_t>(std::countr_zero(zeros) / 8);
  level.format = format;
  if constexpr (kExtents) extents_[heldLevels_] = extent;
  if (++heldLevels_ == kBatchSize) GiveLevels();
}

void LevelScanner::GiveLevels() {
  const std::span<const FoundLevel> levels(levels_, heldLevels_);
  if (withExtents_) {
    sink_.AddLevelsAt(levels, std::span<const LevelExtent>(extents_, heldLevels_));
  } else {
    sink_.AddLevels(levels);
  }
  heldLevels_ = 0;
}

void LevelScanner::Scan(const unsigned char* entries, std::size_t count) {
  if (withExtents_) {
    ScanWithExtents(entries, count);
  } else {
    ScanBlock<false>(entries, count);
  }
}

void LevelScanner::ScanWithExtents(const unsigned char* entries, std::size_t count) {
  ScanBlock<true>(entries, count);
}

template <bool kExtents>
void LevelScanner::ScanBlock(const unsigned char* entries, std::size_t count) {
  // A loop for each state, in locals that stay in registers over the block.
  // The usual case goes straight on: a run of map lumps ends at the next
  // level's marker, which THINGS and the next run follow (docs/performance.md).
  const unsigned char* entry = entries;
  const unsigned char* const end = entries + count * kDirectoryEntrySize;
  std::uint64_t candidate = candidate_;
  std::uint64_t marker = marker_;
  std::uint32_t markerIndex = markerIndex_;
  std::uint32_t lumps = lumps_;
  std::uint64_t name = 0;
  std::uint32_t bit = 0;
  std::size_t next = nextLump_;
  std::size_t inOrder = 0;
  std::size_t reached = 0;
  // The directory index of the entry at, for the extents.
  const std::uint64_t firstIndex = nextIndex_;
  const auto indexOf = [entries, firstIndex](const unsigned char* at) {
    return static_cast<std::uint32_t>(firstIndex +
                                      static_cast<std::size_t>(at - entries) / kDirectoryEntrySize);
  };
  switch (state_) {
    case State::kBinaryRun:
      goto binaryRun;
    case State::kCandidate:
      goto candidateMarker;
    case State::kUdmfRun:
      goto udmfRun;
    case State::kNoCandidate:
      goto noCandidate;
  }
binaryRun:
  // The lumps of a run mostly stand in the order of their bits, their names
  // padded with NULs: each is tried with one compare against the name
  // expected there.
  inOrder = EntriesInOrder(entry, &kMapLumpsInOrder[next],
                           std::min(static_cast<std::size_t>(end - entry),
                                    (kMapLumpCount - next) * kDirectoryEntrySize));
  reached = next + inOrder / kDirectoryEntrySize;
  lumps |= (std::uint32_t{1} << reached) - (std::uint32_t{1} << next);
  next = reached;
  entry += inOrder;
outOfOrder:
  if (entry == end) {
    state_ = State::kBinaryRun;
    goto done;
  }
  name = NameAt(entry);
  bit = RuleBitOf(name);
  if (bit & kMapLumpBits) {
    lumps |= bit;
    next = static_cast<std::size_t>(std::countr_zero(bit)) + 1;
    entry += kDirectoryEntrySize;
    goto binaryRun;
  }
  if ((lumps & kRequiredBits) == kRequiredBits) {
    AddLevel<kExtents>(marker, BinaryFormatOf(lumps), {markerIndex, kExtents ? indexOf(entry) : 0});
  }
  // The entry that ended the run is the candidate marker: a level's, most
  // often, with THINGS and the rest of its run in order after it.
  candidate = name;
  entry += kDirectoryEntrySize;
  // The usual case, where the block holds a whole run after the candidate:
  // a level whose lumps stand in order and end at the next candidate, taken
  // straight on. Any other case goes the general way from here.
  while (static_cast<std::size_t>(end - entry) > kMapLumpCount * kDirectoryEntrySize) {
    const std::size_t run = RunFromThings(entry);
    if (run == 0 || run == kMapLumpCount) break;
    const unsigned char* const after = entry + run * kDirectoryEntrySize;
    name = NameAt(after);
    if (RuleBitOf(name) & kMapLumpBits) break;
    AddLevel<kExtents>(candidate, kRunFormats[run],
                       {kExtents ? indexOf(entry) - 1 : 0, kExtents ? indexOf(after) : 0});
    candidate = name;
    entry = after + kDirectoryEntrySize;
  }
  inOrder = EntriesInOrder(
      entry, &kMapLumpsInOrder[0],
      std::min(static_cast<std::size_t>(end - entry), kMapLumpCount * kDirectoryEntrySize));
  if (inOrder != 0) {
    marker = candidate;
    if constexpr (kExtents) markerIndex = indexOf(entry) - 1;
    next = inOrder / kDirectoryEntrySize;
    lumps = (std::uint32_t{1} << next) - 1;
    entry += inOrder;
    goto outOfOrder;
  }
candidateMarker:
  for (; entry != end; entry += kDirectoryEntrySize) {
    name = NameAt(entry);
    bit = RuleBitOf(name);
    if (bit != 0) break;
    candidate = name;
  }
  if (entry == end) {
    state_ = State::kCandidate;
    goto done;
  }
  entry += kDirectoryEntrySize;
  if (bit & kMapLumpBits) {
    marker = candidate;
    if constexpr (kExtents) markerIndex = indexOf(entry) - 2;
    lumps = bit;
    next = static_cast<std::size_t>(std::countr_zero(bit)) + 1;
    goto binaryRun;
  }
  if (bit == kTextmapBit && !noEndmapFromTextmap_) {
    marker = candidate;
    textmapIndex_ =
        nextIndex_ + static_cast<std::uint64_t>(entry - entries) / kDirectoryEntrySize - 1;
    if constexpr (kExtents) markerIndex = static_cast<std::uint32_t>(textmapIndex_ - 1);
    goto udmfRun;
  }
  // TEXTMAP once no ENDMAP follows, or ENDMAP: a candidate like any other.
  candidate = name;
  goto candidateMarker;
udmfRun:
  for (; entry != end; entry += kDirectoryEntrySize) {
    if ((NameAt(entry) & kEndmap.mask) == kEndmap.bytes) break;
  }
  if (entry == end) {
    state_ = State::kUdmfRun;
    goto done;
  }
  AddLevel<kExtents>(marker, LevelFormat::kUdmf, {markerIndex, kExtents ? indexOf(entry) + 1 : 0});
  entry += kDirectoryEntrySize;
noCandidate:
  // The entry after a level's ENDMAP, or the directory's first, is a
  // candidate marker whatever it is.
  if (entry == end) {
    state_ = State::kNoCandidate;
    goto done;
  }
  candidate = NameAt(entry);
  entry += kDirectoryEntrySize;
  goto candidateMarker;
done:
  candidate_ = candidate;
  marker_ = marker;
  markerIndex_ = markerIndex;
  lumps_ = lumps;
  nextLump_ = next;
  nextIndex_ += count;
  if (heldLevels_ != 0) GiveLevels();
}

bool LevelScanner::FinishDirectory() {
  switch (state_) {
    case State::kBinaryRun:
      if ((lumps_ & kRequiredBits) == kRequiredBits) {
        AddLevel<true>(marker_, BinaryFormatOf(lumps_),
                       {markerIndex_, static_cast<std::uint32_t>(nextIndex_)});
        GiveLevels();
      }
      break;
    case State::kUdmfRun:
      // No ENDMAP: the marker is no level, and the entries from TEXTMAP on
      // are taken again as they would have been without the run.
      noEndmapFromTextmap_ = true;
      state_ = State::kNoCandidate;
      nextIndex_ = textmapIndex_;
      return true;
    case State::kCandidate:
    case State::kNoCandidate:
      break;
  }
  state_ = State::kNoCandidate;
  return false;
}
