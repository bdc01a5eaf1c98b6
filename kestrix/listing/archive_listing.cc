#include "kestrix/listing/archive_listing.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/listing/archive_root.h"
#include "kestrix/listing/title_sources.h"
#include "kestrix/listing/wad_listing.h"

namespace {

bool IsWadName(std::string_view name) {
  return name.size() >= 4 && EqualsIgnoringCase(name.substr(name.size() - 4), ".WAD");
}

// The file name of a member directly in the top-level maps/ folder, or
// nothing.
std::optional<std::string_view> TopLevelMapFileName(std::string_view name) {
  constexpr std::string_view kMapsFolder = "MAPS/";
  if (name.size() <= kMapsFolder.size() ||
      !EqualsIgnoringCase(name.substr(0, kMapsFolder.size()), kMapsFolder)) {
    return std::nullopt;
  }
  std::string_view fileName = name.substr(kMapsFolder.size());
  if (fileName.find('/') != std::string_view::npos) return std::nullopt;
  return fileName;
}

// The level a map member is: its file name without the extension, in upper
// case.
std::string MapMemberLevelName(std::string_view fileName) {
  return UpperAscii(fileName.substr(0, fileName.rfind('.')));
}

// The listing's walk of an archive, which the lookups of its includes share:
// a lookup walks the archive from its start, and the listing's walk then
// goes on after the member it was at, walked to again.
class SharedWalk {
 public:
  explicit SharedWalk(Archive& archive) : archive_(archive) {}

  // The listing's next member, as Archive::NextMember.
  Result<bool> Next(ArchiveMember& member) {
    if (moved_) {
      if (Status back = WalkBack(); !back) return back.error();
    }
    Result<bool> next = archive_.NextMember(member);
    if (next && *next) ++passed_;
    return next;
  }

  // What lookup, which may walk the archive from its start, gives of it.
  template <typename Lookup>
  auto LookUp(Lookup lookup) {
    moved_ = true;
    return lookup(archive_);
  }

 private:
  // Walks from the start to the member the listing was at.
  Status WalkBack() {
    moved_ = false;
    if (Status rewound = archive_.Rewind(); !rewound) return rewound;
    ArchiveMember passed;
    for (std::uint64_t i = 0; i < passed_; ++i) {
      Result<bool> next = archive_.NextMember(passed);
      if (!next) return next.error();
      if (!*next) return Error{"the archive's directory changed while it was read"};
    }
    return {};
  }

  Archive& archive_;
  std::uint64_t passed_ = 0;  // The members the listing's walk has passed.
  bool moved_ = false;        // A lookup has walked the archive since.
};

// The titles of an archive's map members, resolved from its title files when
// first asked for.
class MapMemberTitles {
 public:
  explicit MapMemberTitles(const ArchiveTitleFiles& titleFiles) : titleFiles_(titleFiles) {}

  const ResolvedTitles& Get() {
    if (!resolved_) {
      const HeldTitleLumps* const sets[] = {&titleFiles_.files};
      resolved_ = ResolveHeldTitles(sets, titleFiles_.fetch);
    }
    return *resolved_;
  }

 private:
  const ArchiveTitleFiles& titleFiles_;
  std::optional<ResolvedTitles> resolved_;
};

}  // namespace

void ListArchive(Archive& archive, std::string_view format, std::string_view path,
                 Listing& listing) {
  SharedWalk walk(archive);
  ArchiveRoot root{.path = path};
  const AskedFacts& asked = listing.Asked();
  if (asked.titles || asked.stats) {
    // With --stats alone, the patches are the title files read.
    const std::optional<TitleLumpKind> only =
        asked.titles ? std::nullopt : std::optional(TitleLumpKind::kDehacked);
    root.titleFiles.files =
        walk.LookUp([only](Archive& archive) { return ReadArchiveTitleFiles(archive, only); });
    root.titleFiles.fetch = [&walk](std::string_view name) {
      return walk.LookUp([name](Archive& archive) { return FetchArchiveMember(archive, name); });
    };
  }
  // The text file read last, which the WADs of an archive mostly share.
  std::optional<std::pair<std::string, std::optional<std::string>>> lastText;
  if (asked.stats) {
    walk.LookUp([&root](Archive& archive) { ReadArchiveTextFileNames(archive, root); });
    root.readMember = [&walk, &lastText](std::string_view name, std::size_t maxBytes) {
      if (!lastText || lastText->first != name) {
        lastText.emplace(std::string(name), walk.LookUp([&](Archive& archive) {
          return ReadArchiveMemberStart(archive, name, maxBytes);
        }));
      }
      return lastText->second;
    };
  }
  MapMemberTitles mapTitles(root.titleFiles);
  bool heldWads = false;
  ArchiveMember member;
  for (;;) {
    Result<bool> next = walk.Next(member);
    if (!next) {
      listing.WriteError({path, std::nullopt}, next.error());
      return;
    }
    if (!*next) break;
    if (!IsWadName(member.name)) continue;
    heldWads = true;
    const ListedPath where{path, member.name};
    Result<std::unique_ptr<ByteSource>> source = archive.OpenMember();
    if (!source) {
      listing.WriteError(where, source.error());
      continue;
    }
    unsigned char identification[4];
    Result<std::size_t> read = ReadStart(**source, identification, sizeof identification);
    if (!read) {
      listing.WriteError(where, read.error());
      continue;
    }
    const std::optional<WadType> type =
        *read == sizeof identification ? WadTypeOf(identification) : std::nullopt;
    if (!type) {
      listing.WriteError(where, Error{"not a WAD file"});
    } else if (std::optional<std::string_view> fileName = TopLevelMapFileName(member.name)) {
      ListMapMember(**source, {where, *type}, MapMemberLevelName(*fileName), listing, &root,
                    asked.titles ? &mapTitles.Get() : nullptr);
    } else {
      ListWad(**source, {where, *type}, listing, &root);
    }
  }
  if (!heldWads) listing.WriteArchiveWithoutWads({path, format});
}
