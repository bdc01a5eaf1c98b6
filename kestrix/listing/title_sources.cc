#include "kestrix/listing/title_sources.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "kestrix/formats/short_name.h"
#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/title_limits.h"
#include "kestrix/formats/zip/read_at.h"

namespace {

// The entries read at a time when a WAD's directory is searched for an
// included lump.
constexpr std::size_t kSearchBlockEntries = 512;

// The bytes of a name of at most kLumpNameSize as one number, bit 5 of each
// cleared (so ASCII letters in upper case), 0 past its end.
constexpr std::uint64_t FoldedName(std::string_view name) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < name.size() && i < kLumpNameSize; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(name[i] & ~0x20)} << (8 * i);
  }
  return word;
}

constexpr std::array kFoldedKindNames = {FoldedName("UMAPINFO"), FoldedName("ZMAPINFO"),
                                         FoldedName("MAPINFO"),  FoldedName("EMAPINFO"),
                                         FoldedName("DEHACKED"), FoldedName("LANGUAGE")};

// True when a lump of that name may be a title lump: its name holds a dot,
// or is a kind's name but for case. A quick test of a WAD's every entry,
// TitleLumpKindOf deciding those it passes.
bool MayBeTitleLump(std::string_view name) {
  const std::uint64_t folded = FoldedName(name);
  if (short_name::HasByte(folded, '.' & ~0x20)) return true;
  return std::find(kFoldedKindNames.begin(), kFoldedKindNames.end(), folded) !=
         kFoldedKindNames.end();
}

// The name without what follows its last dot after its last slash, or the
// name when it has no such dot.
std::string_view WithoutExtension(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return name;
  }
  return name.substr(0, dot);
}

// The size bytes at offset of source; an Error when source does not hold
// them all, known before any room is made for them, or a read fails.
Result<std::string> ReadWhole(ByteSource& source, std::uint64_t offset, std::uint64_t size) {
  if (offset > source.Size() || size > source.Size() - offset) {
    return Error{"runs past the end of the file"};
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  Result<std::size_t> read =
      ReadAt(source, offset, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  if (!read) return read.error();
  if (*read != bytes.size()) return Error{"runs past the end of the file"};
  return bytes;
}

// The bytes of an included lump or member within kMaxTitleLumpBytes, or
// none.
std::optional<std::string> ReadIncluded(ByteSource& source, std::uint64_t offset,
                                        std::uint64_t size) {
  if (size > kMaxTitleLumpBytes) return std::nullopt;
  Result<std::string> read = ReadWhole(source, offset, size);
  if (!read) return std::nullopt;
  return std::move(*read);
}

}  // namespace

void HeldTitleLumps::Read(ByteSource& source, std::uint64_t offset, std::uint64_t size,
                          TitleLumpKind kind, std::string_view name) {
  const std::string start(name);
  if (lumps.size() == kMaxTitleLumps) {
    warnings.push_back(start + ": more than " + std::to_string(kMaxTitleLumps) +
                       " title lumps, not read");
    return;
  }
  if (size > kMaxTitleLumpBytes) {
    warnings.push_back(start + ": " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(kMaxTitleLumpBytes) + " read of a title lump; not read");
    return;
  }
  if (bytes + size > kMaxTitleLumpsBytes) {
    warnings.push_back(start + ": the title lumps come to more than " +
                       std::to_string(kMaxTitleLumpsBytes) + " bytes; not read");
    return;
  }
  if (!share.Take(static_cast<std::size_t>(size))) {
    warnings.push_back(start + ": " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(share.Left()) + " left of the job's memory budget; not read");
    return;
  }
  Result<std::string> content = ReadWhole(source, offset, size);
  if (!content) {
    warnings.push_back(start + ": " + content.error().reason + "; not read");
    return;
  }
  bytes += content->size();
  lumps.push_back({kind, start, std::move(*content)});
}

ResolvedTitles ResolveHeldTitles(std::span<const HeldTitleLumps* const> sets,
                                 const FetchIncludes& fetch, const ResolvedTitles* base,
                                 JobBudget* budget) {
  std::vector<TitleLump> lumps;
  std::vector<std::string> warnings;
  if (base != nullptr) warnings = base->warnings;
  for (const HeldTitleLumps* set : sets) {
    for (const HeldTitleLump& lump : set->lumps) {
      lumps.push_back({lump.kind, lump.name, lump.bytes});
    }
    warnings.insert(warnings.end(), set->warnings.begin(), set->warnings.end());
  }
  ResolvedTitles resolved;
  resolved.share = BudgetShare(budget);
  resolved.anyLumps = !lumps.empty() || (base != nullptr && base->anyLumps);
  const LevelTitles* baseTitles = base != nullptr ? base->titles.Get() : nullptr;
  if (!lumps.empty() && baseTitles != nullptr && budget != nullptr &&
      baseTitles->HeldBytes() > budget->Left()) {
    // Read over base, the titles would hold a copy of its memory.
    warnings.push_back("title lumps not read: the job's memory budget has " +
                       std::to_string(budget->Left()) + " bytes left, fewer than the " +
                       std::to_string(baseTitles->HeldBytes()) + " of the archive's titles");
    lumps.clear();
  }
  if (!lumps.empty()) {
    // The includes fetched so far, by their names in upper case, and their
    // bytes, taken from the budget until the titles are resolved.
    std::unordered_map<std::string, std::optional<std::string>> fetched;
    BudgetShare fetchedShare(budget);
    bool fetchedAll = true;  // No include was left unfetched for the budget.
    LevelTitles titles;
    for (int round = 0;; ++round) {
      std::vector<std::string> missing;
      const FetchIncludedLump fetchFetched =
          [&](std::string_view name) -> std::optional<std::string> {
        const auto found = fetched.find(UpperAscii(name));
        if (found != fetched.end()) return found->second;
        missing.emplace_back(name);
        return std::nullopt;
      };
      const std::size_t memoryLimit = budget != nullptr ? budget->Left() : SIZE_MAX;
      titles = LevelTitles{};  // The last round's go before this one's are made.
      titles = ResolveLevelTitles(lumps, fetchFetched, baseTitles, memoryLimit);
      if (missing.empty() || !fetch || round == kMaxIncludeDepth) break;
      std::vector<std::optional<std::string>> bytes = fetch(missing);
      for (std::size_t i = 0; i < missing.size(); ++i) {
        std::optional<std::string>& content = bytes[i];
        // The includes that the titles read are within kMaxIncludedBytes:
        // so many are held, and one more; each counted twice, for the copy
        // that its reading holds while it is parsed.
        if (content &&
            (fetchedShare.Bytes() / 2 + content->size() > kMaxIncludedBytes + kMaxTitleLumpBytes ||
             !fetchedShare.Take(2 * content->size()))) {
          content.reset();
          fetchedAll = false;
        }
        fetched.emplace(UpperAscii(missing[i]), std::move(content));
      }
    }
    if (!fetchedAll) {
      warnings.push_back("includes left unread past " + std::to_string(fetchedShare.Bytes() / 2) +
                         " bytes of them: the job's memory budget, or the includes' limit");
    }
    resolved.share.TakeUpTo(titles.HeldBytes());
    resolved.titles.Set(std::make_shared<const LevelTitles>(std::move(titles)));
  } else if (base != nullptr) {
    resolved.titles = base->titles;
  }
  if (const LevelTitles* titles = resolved.titles.Get(); titles != nullptr && !lumps.empty()) {
    warnings.insert(
        warnings.end(),
        titles->warnings().begin() +
            static_cast<std::ptrdiff_t>(baseTitles != nullptr ? baseTitles->warnings().size() : 0),
        titles->warnings().end());
  }
  if (warnings.size() > kMaxWarnings + 1) {
    warnings.resize(kMaxWarnings);
    warnings.push_back("further warnings left out");
  }
  resolved.warnings = std::move(warnings);
  return resolved;
}

void TitleLumpNotes::TakeEntries(const unsigned char* entries, std::size_t count, std::uint64_t) {
  for (std::size_t i = 0; i < count; ++i) {
    const DirectoryEntry entry = DecodeDirectoryEntry(entries + i * kDirectoryEntrySize);
    const std::string_view name(entry.name, strnlen(entry.name, kLumpNameSize));
    if (!MayBeTitleLump(name)) continue;
    const std::optional<TitleLumpKind> kind = TitleLumpKindOf(name);
    if (!kind) continue;
    if (notes_.size() == kMaxTitleLumps) {
      moreThanKept_ = true;
      continue;
    }
    notes_.push_back({*kind, std::string(name), entry.filePos, entry.size});
  }
}

HeldTitleLumps TitleLumpNotes::Read(ByteSource& wad, JobBudget* budget,
                                    std::optional<TitleLumpKind> only) const {
  HeldTitleLumps held(budget);
  // Read in the order of their offsets, then put back in the directory's.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    if (!only || notes_[i].kind == *only) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return notes_[a].offset < notes_[b].offset;
  });
  // What each note gave: its lump, or its warning.
  std::vector<std::optional<HeldTitleLump>> lumps(notes_.size());
  std::vector<std::optional<std::string>> warnings(notes_.size());
  for (std::size_t index : order) {
    const Note& note = notes_[index];
    held.Read(wad, note.offset, note.size, note.kind, note.name);
    if (!held.lumps.empty()) {
      lumps[index] = std::move(held.lumps.back());
      held.lumps.pop_back();
    } else if (!held.warnings.empty()) {
      warnings[index] = std::move(held.warnings.back());
      held.warnings.pop_back();
    }
  }
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    if (lumps[i]) held.lumps.push_back(std::move(*lumps[i]));
    if (warnings[i]) held.warnings.push_back(std::move(*warnings[i]));
  }
  if (moreThanKept_) {
    held.warnings.push_back("more than " + std::to_string(kMaxTitleLumps) +
                            " title lumps; the rest not read");
  }
  return held;
}

std::vector<std::optional<std::string>> FetchWadLumps(ByteSource& wad,
                                                      std::span<const std::string> names,
                                                      std::uint64_t& entriesLeft) {
  std::vector<std::optional<std::string>> fetched(names.size());
  unsigned char headerBytes[kWadHeaderSize];
  Result<std::size_t> headerRead = ReadAt(wad, 0, headerBytes, sizeof headerBytes);
  if (!headerRead || *headerRead != sizeof headerBytes) return fetched;
  const WadHeader header = DecodeWadHeader(headerBytes);
  const auto count = static_cast<std::uint64_t>(std::max(header.lumpCount, 0));
  if (count > entriesLeft) {
    entriesLeft = 0;
    return fetched;
  }
  entriesLeft -= count;
  // The names looked for, as they compare: without extension, upper case.
  std::unordered_map<std::string, std::vector<std::size_t>> wanted;
  for (std::size_t i = 0; i < names.size(); ++i) {
    wanted[UpperAscii(WithoutExtension(names[i]))].push_back(i);
  }
  std::vector<std::optional<DirectoryEntry>> found(names.size());
  std::vector<unsigned char> block(kSearchBlockEntries * kDirectoryEntrySize);
  for (std::uint64_t next = 0; next < count;) {
    const auto size = static_cast<std::size_t>(
        std::min<std::uint64_t>(count - next, kSearchBlockEntries) * kDirectoryEntrySize);
    Result<std::size_t> read =
        ReadAt(wad, header.directoryOffset + next * kDirectoryEntrySize, block.data(), size);
    if (!read) break;
    const std::size_t entries = *read / kDirectoryEntrySize;
    for (std::size_t i = 0; i < entries; ++i) {
      const DirectoryEntry entry = DecodeDirectoryEntry(&block[i * kDirectoryEntrySize]);
      const std::string_view entryName(entry.name, strnlen(entry.name, kLumpNameSize));
      const auto named = wanted.find(UpperAscii(WithoutExtension(entryName)));
      if (named == wanted.end()) continue;
      for (std::size_t index : named->second) found[index] = entry;
    }
    next += entries;
    if (*read < size) break;
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i]) order.push_back(i);
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return found[a]->filePos < found[b]->filePos; });
  for (std::size_t index : order) {
    fetched[index] = ReadIncluded(wad, found[index]->filePos, found[index]->size);
  }
  return fetched;
}

std::optional<std::string> FetchWadLump(ByteSource& wad, std::string_view name,
                                        std::uint64_t& entriesLeft) {
  const std::string names[] = {std::string(name)};
  return std::move(FetchWadLumps(wad, names, entriesLeft)[0]);
}

std::vector<std::optional<std::string>> FetchArchiveMembers(Archive& archive,
                                                            std::span<const std::string> names) {
  std::vector<std::optional<std::string>> fetched(names.size());
  if (!archive.Rewind()) return fetched;
  std::unordered_map<std::string, std::vector<std::size_t>> wanted;
  for (std::size_t i = 0; i < names.size(); ++i) {
    wanted[UpperAscii(WithoutExtension(names[i]))].push_back(i);
  }
  ArchiveMember member;
  while (!wanted.empty()) {
    Result<bool> next = archive.NextMember(member);
    if (!next || !*next) break;
    const auto named = wanted.find(UpperAscii(WithoutExtension(member.name)));
    if (named == wanted.end()) continue;
    // The first such member stands, read or not.
    Result<std::unique_ptr<ByteSource>> source = archive.OpenMember();
    if (source) {
      std::optional<std::string> bytes = ReadIncluded(**source, 0, (*source)->Size());
      for (std::size_t index : named->second) fetched[index] = bytes;
    }
    wanted.erase(named);
  }
  return fetched;
}

HeldTitleLumps ReadArchiveTitleFiles(Archive& archive, JobBudget* budget,
                                     std::optional<TitleLumpKind> only) {
  HeldTitleLumps held(budget);
  if (!archive.Rewind()) return held;
  ArchiveMember member;
  for (;;) {
    Result<bool> next = archive.NextMember(member);
    if (!next || !*next) return held;
    const std::optional<TitleLumpKind> kind = TitleLumpKindOf(member.name);
    if (!kind || (only && *kind != *only)) continue;
    Result<std::unique_ptr<ByteSource>> source = archive.OpenMember();
    if (!source) {
      held.warnings.push_back(member.name + ": " + source.error().reason + "; not read");
      continue;
    }
    held.Read(**source, 0, (*source)->Size(), *kind, member.name);
  }
}

ResolvedTitles ResolveWadTitles(ByteSource& wad, const HeldTitleLumps& own,
                                const ArchiveTitleFiles* archiveFiles, JobBudget* budget) {
  const HeldTitleLumps* const sets[] = {&own};
  std::uint64_t searchEntriesLeft = kMaxIncludeSearchEntries;
  const FetchIncludes fetch = [&](std::span<const std::string> names) {
    std::vector<std::optional<std::string>> fetched = FetchWadLumps(wad, names, searchEntriesLeft);
    if (archiveFiles == nullptr || !archiveFiles->fetch) return fetched;
    // The names the WAD has not, from the archive.
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!fetched[i]) rest.push_back(names[i]);
    }
    if (rest.empty()) return fetched;
    std::vector<std::optional<std::string>> fromArchive = archiveFiles->fetch(rest);
    for (std::size_t i = 0, next = 0; i < names.size(); ++i) {
      if (!fetched[i]) fetched[i] = std::move(fromArchive[next++]);
    }
    return fetched;
  };
  return ResolveHeldTitles(sets, fetch, archiveFiles != nullptr ? &archiveFiles->root : nullptr,
                           budget);
}
