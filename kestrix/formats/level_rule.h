// Which entries of a WAD's directory are levels: an entry followed by map
// data, whatever its name. Binary map data is a run of map lumps holding
// THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS; UDMF map data is TEXTMAP
// and the entries up to the first ENDMAP after it. The entries of a level's
// map data belong to it and start no level of their own. The directory is
// taken entry by entry, in constant memory.
#ifndef KESTRIX_KESTRIX_FORMATS_LEVEL_RULE_H_
#define KESTRIX_KESTRIX_FORMATS_LEVEL_RULE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "levelfinder/wad_format.h"

// The form of a level's map data.
enum class LevelFormat : std::uint8_t {
  kDoom,    // Binary, as in DooM.
  kHexen,   // Binary with BEHAVIOR.
  kDoom64,  // Binary with LEAFS, LIGHTS or MACROS.
  kUdmf,    // TEXTMAP to ENDMAP.
};

// The format as the output names it: "doom", "hexen", "doom64", "udmf".
std::string_view LevelFormatName(LevelFormat format);

// A level: its name (a marker entry's up to the first NUL, bytes unchanged)
// and the form of its map data. The name is valid during AddLevel only; one
// of at most kLumpNameSize bytes lies in a buffer of at least that many, the
// bytes past its end of no meaning (ShortNameWord).
struct Level {
  std::string_view name;
  LevelFormat format;
};

// A level as the walk finds it: the eight name bytes of its marker entry,
// of which its name is the first nameLength (those up to the first NUL; the
// rest are of no meaning), and the form of its map data.
struct FoundLevel {
  char nameBytes[kLumpNameSize];
  std::uint8_t nameLength;
  LevelFormat format;

  // As a Level, valid while this lives.
  Level AsLevel() const { return {std::string_view(nameBytes, nameLength), format}; }

  // The level, whose name is at most kLumpNameSize bytes.
  static FoundLevel Of(const Level& level) {
    FoundLevel found;
    std::memcpy(found.nameBytes, level.name.data(), kLumpNameSize);
    found.nameLength = static_cast<std::uint8_t>(level.name.size());
    found.format = level.format;
    return found;
  }
};

// Where a level found lies in its directory, as entry indexes: its marker
// entry, and one past the last entry of its map data (the entry that ended
// a binary run, or the one after ENDMAP).
struct LevelExtent {
  std::uint32_t marker;
  std::uint32_t end;
  bool operator==(const LevelExtent&) const = default;
};

// Takes the levels that a walk over a directory finds, in directory order.
class LevelSink {
 public:
  virtual void AddLevel(const Level& level) = 0;
  // Takes the levels in order, as AddLevel takes each. The walk gives them
  // so, a batch at a time, which the output forms take faster.
  virtual void AddLevels(std::span<const FoundLevel> levels);
  // True when the sink takes each level's extent: the walk then calls
  // AddLevelsAt in place of AddLevels, and keeps the extents, which costs
  // it a few instructions a level.
  virtual bool WantsExtents() const { return false; }
  // Takes the levels as AddLevels does, with each one's extent beside it.
  virtual void AddLevelsAt(std::span<const FoundLevel> levels,
                           std::span<const LevelExtent> extents);

 protected:
  ~LevelSink() = default;
};

// The level rule over one directory, fed its entries in order a block at a
// time; the levels that a call of Scan or FinishDirectory finds reach the
// sink before it returns. A marker followed by TEXTMAP is a level only if an
// ENDMAP follows; when the directory ends without one, the rule asks for the
// entries again from TEXTMAP on (once), and takes them as if no UDMF run had
// begun.
class LevelScanner {
 public:
  explicit LevelScanner(LevelSink& sink) : sink_(sink), withExtents_(sink.WantsExtents()) {}

  // Takes the next count entries, kDirectoryEntrySize bytes each.
  void Scan(const unsigned char* entries, std::size_t count);

  // Takes the end of the directory: decides the run in progress. Gives true
  // when the entries from NextIndex() on must be given again, through Scan,
  // and FinishDirectory called once more.
  bool FinishDirectory();

  // The index of the next entry Scan takes.
  std::uint64_t NextIndex() const { return nextIndex_; }

 private:
  // What the entries seen so far leave open.
  enum class State : std::uint8_t {
    kNoCandidate,  // The next entry is a candidate marker, whatever follows it.
    kCandidate,    // The last entry may be a marker: candidate_.
    kBinaryRun,    // In a run of map lumps after marker_.
    kUdmfRun,      // After marker_ and TEXTMAP, looking for ENDMAP.
  };

  // The levels that the scanner holds at most before it gives them.
  static constexpr std::size_t kBatchSize = 128;

  // Scan, keeping each level's extent or not: two loops of one source, so
  // that the walk without extents does no work for them.
  template <bool kExtents>
  void ScanBlock(const unsigned char* entries, std::size_t count);
  // Scan with extents, apart from the walk without them, whose loops the
  // compiler then lays out as if this were not there.
  [[gnu::noinline, gnu::flatten]] void ScanWithExtents(const unsigned char* entries,
                                                       std::size_t count);
  // Takes the marker as a level of the format, lying at extent, for the sink.
  template <bool kExtents>
  void AddLevel(std::uint64_t marker, LevelFormat format, LevelExtent extent);
  // Gives the levels held to the sink.
  void GiveLevels();

  LevelSink& sink_;
  const bool withExtents_;
  FoundLevel levels_[kBatchSize];  // The levels found and not yet given.
  LevelExtent extents_[kBatchSize];
  std::size_t heldLevels_ = 0;
  State state_ = State::kNoCandidate;
  std::uint64_t candidate_ = 0;    // Name bytes of the candidate marker.
  std::uint64_t marker_ = 0;       // Name bytes of the marker of the run.
  std::uint32_t markerIndex_ = 0;  // Its index, with extents.
  std::uint32_t lumps_ = 0;        // The map lumps of the binary run, one bit each.
  std::size_t nextLump_ = 0;       // The bit of the map lump likely next in the run.
  std::uint64_t nextIndex_ = 0;
  std::uint64_t textmapIndex_ = 0;    // Where the UDMF run being looked at began.
  bool noEndmapFromTextmap_ = false;  // No ENDMAP follows textmapIndex_.
};

#endif  // KESTRIX_KESTRIX_FORMATS_LEVEL_RULE_H_
