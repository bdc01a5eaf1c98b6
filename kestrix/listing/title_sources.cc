#include "kestrix/listing/title_sources.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// True when a lump or member named candidate is what an include of name
// names: the same without case, whole or without their extensions.
bool IsNamedByInclude(std::string_view candidate, std::string_view name) {
  return EqualsIgnoringCase(WithoutExtension(candidate), WithoutExtension(name));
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
  Result<std::string> content = ReadWhole(source, offset, size);
  if (!content) {
    warnings.push_back(start + ": " + content.error().reason + "; not read");
    return;
  }
  bytes += content->size();
  lumps.push_back({kind, start, std::move(*content)});
}

ResolvedTitles ResolveHeldTitles(std::span<const HeldTitleLumps* const> sets,
                                 const FetchIncludedLump& fetch) {
  std::vector<TitleLump> lumps;
  std::vector<std::string> warnings;
  for (const HeldTitleLumps* set : sets) {
    for (const HeldTitleLump& lump : set->lumps) {
      lumps.push_back({lump.kind, lump.name, lump.bytes});
    }
    warnings.insert(warnings.end(), set->warnings.begin(), set->warnings.end());
  }
  ResolvedTitles resolved;
  resolved.anyLumps = !lumps.empty();
  if (resolved.anyLumps) resolved.titles = ResolveLevelTitles(lumps, fetch);
  warnings.insert(warnings.end(), resolved.titles.warnings().begin(),
                  resolved.titles.warnings().end());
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

HeldTitleLumps TitleLumpNotes::Read(ByteSource& wad, std::optional<TitleLumpKind> only) const {
  HeldTitleLumps held;
  for (const Note& note : notes_) {
    if (!only || note.kind == *only) held.Read(wad, note.offset, note.size, note.kind, note.name);
  }
  if (moreThanKept_) {
    held.warnings.push_back("more than " + std::to_string(kMaxTitleLumps) +
                            " title lumps; the rest not read");
  }
  return held;
}

std::optional<std::string> FetchWadLump(ByteSource& wad, std::string_view name,
                                        std::uint64_t& entriesLeft) {
  unsigned char headerBytes[kWadHeaderSize];
  Result<std::size_t> headerRead = ReadAt(wad, 0, headerBytes, sizeof headerBytes);
  if (!headerRead || *headerRead != sizeof headerBytes) return std::nullopt;
  const WadHeader header = DecodeWadHeader(headerBytes);
  const auto count = static_cast<std::uint64_t>(std::max(header.lumpCount, 0));
  if (count > entriesLeft) {
    entriesLeft = 0;
    return std::nullopt;
  }
  entriesLeft -= count;
  std::optional<DirectoryEntry> found;
  std::vector<unsigned char> block(kSearchBlockEntries * kDirectoryEntrySize);
  for (std::uint64_t next = 0; next < count;) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(count - next, kSearchBlockEntries) * kDirectoryEntrySize);
    Result<std::size_t> read =
        ReadAt(wad, header.directoryOffset + next * kDirectoryEntrySize, block.data(), wanted);
    if (!read) break;
    const std::size_t entries = *read / kDirectoryEntrySize;
    for (std::size_t i = 0; i < entries; ++i) {
      const DirectoryEntry entry = DecodeDirectoryEntry(&block[i * kDirectoryEntrySize]);
      const std::string_view entryName(entry.name, strnlen(entry.name, kLumpNameSize));
      if (IsNamedByInclude(entryName, name)) found = entry;
    }
    next += entries;
    if (*read < wanted) break;
  }
  if (!found) return std::nullopt;
  return ReadIncluded(wad, found->filePos, found->size);
}

std::optional<std::string> FetchArchiveMember(Archive& archive, std::string_view name) {
  if (!archive.Rewind()) return std::nullopt;
  ArchiveMember member;
  for (;;) {
    Result<bool> next = archive.NextMember(member);
    if (!next || !*next) return std::nullopt;
    if (!IsNamedByInclude(member.name, name)) continue;
    Result<std::unique_ptr<ByteSource>> source = archive.OpenMember();
    if (!source) return std::nullopt;
    return ReadIncluded(**source, 0, (*source)->Size());
  }
}

HeldTitleLumps ReadArchiveTitleFiles(Archive& archive, std::optional<TitleLumpKind> only) {
  HeldTitleLumps held;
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
                                const ArchiveTitleFiles* archiveFiles) {
  const HeldTitleLumps noFiles;
  const HeldTitleLumps* const sets[] = {archiveFiles != nullptr ? &archiveFiles->files : &noFiles,
                                        &own};
  std::uint64_t searchEntriesLeft = kMaxIncludeSearchEntries;
  const FetchIncludedLump fetch = [&](std::string_view name) -> std::optional<std::string> {
    if (std::optional<std::string> lump = FetchWadLump(wad, name, searchEntriesLeft)) return lump;
    if (archiveFiles != nullptr && archiveFiles->fetch) return archiveFiles->fetch(name);
    return std::nullopt;
  };
  return ResolveHeldTitles(sets, fetch);
}
