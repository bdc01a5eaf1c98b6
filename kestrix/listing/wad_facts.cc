#include "kestrix/listing/wad_facts.h"

#include <algorithm>
#include <array>

#include "kestrix/formats/wad_facts/iwad_releases.h"
#include "kestrix/formats/wad_facts/text_file_choice.h"
#include "kestrix/formats/zip/read_at.h"

namespace {

// What a text file takes from the budget for each of its bytes held: the
// bytes, and the fields made of them in UTF-8, which code page 437 may make
// three bytes of one.
constexpr std::size_t kTextFileCostPerByte = 4;

// Gives every entry of the walk to each of the observers.
class Observers final : public DirectoryObserver {
 public:
  void Add(DirectoryObserver& observer) { observers_[count_++] = &observer; }
  bool empty() const { return count_ == 0; }
  void TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t first) override {
    for (std::size_t i = 0; i < count_; ++i) observers_[i]->TakeEntries(entries, count, first);
  }

 private:
  std::array<DirectoryObserver*, 3> observers_{};
  std::size_t count_ = 0;
};

// The first bytes of the file beside the WAD, at most kMaxTextFileBytes.
Result<std::string> ReadFileStart(TextFilesBeside& files, const std::string& path) {
  Result<std::unique_ptr<ByteSource>> file = files.Open(path);
  if (!file) return file.error();
  std::string bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>((*file)->Size(), kMaxTextFileBytes)), '\0');
  Result<std::size_t> read =
      ReadAt(**file, 0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  if (!read) return read.error();
  bytes.resize(*read);
  return bytes;
}

}  // namespace

WadFacts::WadFacts(Listing& listing, const WadStart& start, const ArchiveRoot* root,
                   std::optional<std::string_view> mapMemberLevel,
                   const ResolvedTitles* mapMemberTitles)
    : asked_(listing.Asked()),
      listing_(listing),
      start_(start),
      root_(root),
      mapMemberLevel_(mapMemberLevel),
      mapMemberTitles_(mapMemberTitles) {
  if (asked_.pictures != nullptr)
    pictures_.emplace(listing.Budget(), *asked_.pictures, start.where);
  if (asked_.ReadsMaps()) {
    stats_.emplace(listing.Budget(), listing.Maps(), start.where.member.has_value(),
                   pictures_ ? &*pictures_ : nullptr);
  }
}

WadFacts::~WadFacts() { listing_.Budget().Give(textFileBytes_); }

ByteSource& WadFacts::Source(ByteSource& wad) {
  wad_ = &wad;
  if (asked_.hash) {
    Result<WadHasher*> hasher = listing_.Hasher();
    if (hasher) {
      hashing_.emplace(wad, **hasher);
      wad_ = &*hashing_;
    } else {
      hashError_ = Error{"cannot be hashed: " + hasher.error().reason};
    }
  }
  return *wad_;
}

Status WadFacts::ReadDirectory(DirectoryReader& reader, LevelSink& sink) {
  Observers observers;
  // A map member's own title lumps give no titles and no patches.
  if ((asked_.titles || asked_.ReadsMaps()) && !mapMemberLevel_) observers.Add(titleLumps_);
  if (stats_) {
    observers.Add(stats_->LumpNotes());
    observers.Add(stats_->FactNotes());
  }
  if (observers.empty()) return reader.ReadLevels(*wad_, sink);
  return reader.ReadLevels(*wad_, sink, observers);
}

void WadFacts::TakeLevels(std::span<const FoundLevel> levels,
                          std::span<const LevelExtent> extents) {
  if (!stats_) return;
  if (mapMemberLevel_) {
    // The member's first level alone is the level it is.
    if (levels.empty() || tookMemberLevel_) return;
    levels = levels.first(1);
    extents = extents.first(1);
    tookMemberLevel_ = true;
  }
  stats_->TakeLevels(levels, extents);
}

void WadFacts::Finish() {
  JobBudget* budget = &listing_.Budget();
  HeldTitleLumps own =
      !mapMemberLevel_ && (asked_.titles || asked_.ReadsMaps())
          ? titleLumps_.Read(*wad_, budget,
                             asked_.titles ? std::nullopt : std::optional(TitleLumpKind::kDehacked))
          : HeldTitleLumps(budget);
  if (asked_.titles && !mapMemberLevel_) {
    titles_ = ResolveWadTitles(*wad_, own, root_ != nullptr ? &root_->titleFiles : nullptr, budget);
  }
  const ResolvedTitles* titles =
      mapMemberLevel_ ? mapMemberTitles_ : (titles_ ? &*titles_ : nullptr);
  if (titles != nullptr) {
    warnings_.insert(warnings_.end(), titles->warnings.begin(), titles->warnings.end());
  } else if (stats_) {
    // The warnings of the patches read for the statistics alone.
    warnings_.insert(warnings_.end(), own.warnings.begin(), own.warnings.end());
  }
  std::string_view gameField;
  if (pictures_ && asked_.titles) pictures_->TitleWith(titles);
  if (stats_) {
    if (mapMemberLevel_) stats_->NameLevel(0, std::string(*mapMemberLevel_));
    std::vector<const HeldTitleLump*> patches;
    if (root_ != nullptr) {
      for (const HeldTitleLump& file : root_->patches.lumps) {
        if (file.kind == TitleLumpKind::kDehacked) patches.push_back(&file);
      }
    }
    for (const HeldTitleLump& lump : own.lumps) {
      if (lump.kind == TitleLumpKind::kDehacked) patches.push_back(&lump);
    }
    stats_->Read(*wad_, patches);
    ReadTextFile();
    if (play_.textFile) {
      if (const TextFileField* game = FindTextFileField(play_.textFile->fields, "Game")) {
        gameField = game->value;
      }
    }
  }
  if (hashing_) {
    Result<WadDigests> digests = hashing_->Finish();
    if (digests) {
      hash_.release = FindIwadRelease(digests->md5, digests->sha256);
      hash_.digests = std::move(*digests);
    } else {
      hashError_ = digests.error();
    }
  }
  if (stats_) {
    stats_->Decide(hash_.release, gameField);
    play_.game = stats_->DecidedGame();
    play_.port = stats_->DecidedPort();
    warnings_.insert(warnings_.end(), stats_->Warnings().begin(), stats_->Warnings().end());
  }
}

void WadFacts::ReadTextFile() {
  std::optional<std::string> bytes;
  std::string name;
  if (start_.where.member) {
    if (root_ == nullptr || !root_->readMember) return;
    std::vector<std::string_view> names(root_->textFiles.begin(), root_->textFiles.end());
    const std::optional<std::size_t> chosen =
        ChooseArchiveTextFile(names, *start_.where.member, root_->path);
    if (!chosen) return;
    name = root_->textFiles[*chosen];
    bytes = root_->readMember(name, kMaxTextFileBytes);
    if (!bytes) return;
  } else {
    TextFilesBeside* files = listing_.TextFiles();
    if (files == nullptr) return;
    std::optional<TextFilesBeside::Found> found = files->TextFileOf(std::string(start_.where.path));
    if (!found) return;
    Result<std::string> read = ReadFileStart(*files, found->path);
    if (!read) {
      warnings_.push_back(found->name + ": " + read.error().reason + "; not read");
      return;
    }
    name = std::move(found->name);
    bytes = std::move(*read);
  }
  const std::size_t cost = kTextFileCostPerByte * bytes->size();
  if (!listing_.Budget().Take(cost)) {
    warnings_.push_back(name + ": not read: the job's memory budget is spent");
    return;
  }
  textFileBytes_ += cost;
  play_.textFile = WadTextFile{std::move(name), ReadTextFileFields(*bytes)};
}

LevelBatch WadFacts::BatchOf(std::span<const FoundLevel> levels) {
  LevelBatch batch{.levels = levels};
  if (mapMemberLevel_) {
    batchNames_.assign(levels.size(), *mapMemberLevel_);
    batch.names = batchNames_;
  }
  const ResolvedTitles* titles =
      mapMemberLevel_ ? mapMemberTitles_ : (titles_ ? &*titles_ : nullptr);
  if (asked_.titles && titles != nullptr) {
    batchTitles_.clear();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      batchTitles_.push_back(titles->anyLumps ? titles->titles.TitleOf(batch.LevelAt(i).name)
                                              : LevelTitle{});
    }
    batch.titles = batchTitles_;
  }
  if (stats_ && asked_.stats) {
    batchStats_.clear();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      batchStats_.push_back(stats_->StatsOf(batched_ + i));
    }
    batch.stats = batchStats_;
  }
  if (pictures_) {
    batchPictures_.clear();
    for (std::size_t i = 0; i < levels.size(); ++i) {
      batchPictures_.push_back(pictures_->PictureOf(batched_ + i));
    }
    batch.pictures = batchPictures_;
  }
  batched_ += levels.size();
  return batch;
}

WadEnd WadFacts::EndOf(const Error* error) {
  WadEnd end{.warnings = warnings_, .error = error};
  if (end.error == nullptr && hashError_) end.error = &*hashError_;
  if (stats_ && asked_.stats) end.play = &play_;
  if (asked_.hash) end.hash = &hash_;
  return end;
}
