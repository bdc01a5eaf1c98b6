#include "kestrix/listing/archive_listing.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "kestrix/formats/memory_source.h"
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

}  // namespace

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

namespace {

void ListArchiveSerially(Archive& archive, const ArchivePlace& place, Listing& listing,
                         bool& heldWads);

// Lists the member open in source, named as an archive: read in place when
// stored, else held in memory within the job's budget, and told by its
// bytes. Only the archive of a file has its archives read.
void ListInnerArchive(std::unique_ptr<ByteSource> source, const ArchiveMember& member,
                      const ArchivePlace& place, const ListedPath& where, Listing& listing) {
  if (!place.within.empty()) {
    listing.WriteError(where, Error{"an archive inside an archive inside an archive: not read"});
    return;
  }
  std::unique_ptr<ByteSource> held;
  BudgetShare heldShare(&listing.Budget());
  if (!member.stored) {
    const std::uint64_t size = source->Size();
    if (size > heldShare.Left() || !heldShare.Take(static_cast<std::size_t>(size))) {
      listing.WriteError(where, Error{"a compressed archive of " + std::to_string(size) +
                                      " bytes, more than the " + std::to_string(heldShare.Left()) +
                                      " left of the job's memory budget: not read"});
      return;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    Result<std::size_t> read =
        ReadStart(*source, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    if (!read || *read != bytes.size()) {
      listing.WriteError(
          where, read ? Error{"member inflates to fewer bytes than it declares"} : read.error());
      return;
    }
    held = std::make_unique<MemorySource>(std::move(bytes));
  }
  // Its format by its bytes, as a file's, whatever its name says.
  ByteSource& inner = held ? *held : *source;
  Result<const ArchiveFormat*> format = ArchiveFormatOf(inner);
  Result<std::unique_ptr<Archive>> archive =
      !format              ? Result<std::unique_ptr<Archive>>(format.error())
      : *format != nullptr ? (*format)->open(inner)
                           : Result<std::unique_ptr<Archive>>(Error{"not a zip archive"});
  if (!archive) {
    listing.WriteError(where, archive.error());
    return;
  }
  const std::string_view within[] = {member.name};
  bool heldWads = false;
  ListArchiveSerially(**archive, {place.path, within}, listing, heldWads);
}

// Lists the member open in source.
void ListOpenMember(std::unique_ptr<ByteSource> source, const ArchiveMember& member,
                    const ArchivePlace& place, Listing& listing, const ArchiveRoot& root) {
  const ListedPath where{place.path, member.name, place.within};
  if (ArchiveFormatNamedBy(member.name) != nullptr) {
    ListInnerArchive(std::move(source), member, place, where, listing);
    return;
  }
  unsigned char identification[4];
  Result<std::size_t> read = ReadStart(*source, identification, sizeof identification);
  if (!read) {
    listing.WriteError(where, read.error());
    return;
  }
  const std::optional<WadType> type =
      *read == sizeof identification ? WadTypeOf(identification) : std::nullopt;
  if (!type) {
    listing.WriteError(where, Error{"not a WAD file"});
  } else if (std::optional<std::string_view> fileName = TopLevelMapFileName(member.name)) {
    ListMapMember(*source, {where, *type}, MapMemberLevelName(*fileName), listing, &root,
                  listing.Asked().titles ? &root.titleFiles.root : nullptr);
  } else {
    ListWad(*source, {where, *type}, listing, &root);
  }
}

void ListArchiveSerially(Archive& archive, const ArchivePlace& place, Listing& listing,
                         bool& heldWads) {
  ArchiveMembers members(archive, place, listing);
  while (std::optional<MemberPart> part = members.Next()) {
    members.List(*part, listing);
    listing.EndPart();
  }
  heldWads = members.HeldWads();
}

}  // namespace

ArchiveMembers::ArchiveMembers(Archive& archive, const ArchivePlace& place, Listing& owner)
    : archive_(archive), place_(place), walk_(std::make_unique<SharedWalk>(archive)) {
  const AskedFacts& asked = owner.Asked();
  JobBudget* budget = &owner.Budget();
  // The archive a text file's name is matched with: the innermost.
  root_.path = place.within.empty() ? place.path : place.within.back();
  if (asked.titles || asked.ReadsMaps()) {
    try {
      // With --stats or --draw alone, the patches are the title files read.
      const std::optional<TitleLumpKind> only =
          asked.titles ? std::nullopt : std::optional(TitleLumpKind::kDehacked);
      HeldTitleLumps files = walk_->LookUp(
          [budget, only](Archive& walked) { return ReadArchiveTitleFiles(walked, budget, only); });
      if (asked.titles) {
        root_.titleFiles.fetch = [this](std::span<const std::string> names) {
          std::lock_guard lock(lock_);
          return walk_->LookUp(
              [names](Archive& walked) { return FetchArchiveMembers(walked, names); });
        };
        const HeldTitleLumps* const sets[] = {&files};
        root_.titleFiles.root = ResolveHeldTitles(sets, root_.titleFiles.fetch, nullptr, budget);
      }
      if (asked.ReadsMaps()) root_.patches = std::move(files);
    } catch (const std::exception& exception) {
      // No memory for them (std::bad_alloc): the WADs are listed without.
      root_.titleFiles.root = ResolvedTitles();
      root_.titleFiles.root.warnings.push_back(std::string("the archive's title files not read: ") +
                                               exception.what());
      root_.patches = HeldTitleLumps();
    }
  }
  if (asked.ReadsMaps()) {
    walk_->LookUp([this](Archive& walked) { ReadArchiveTextFileNames(walked, root_); });
    root_.readMember = [this](std::string_view name, std::size_t maxBytes) {
      std::lock_guard lock(lock_);
      if (!lastText_ || lastText_->first != name) {
        lastText_.emplace(std::string(name), walk_->LookUp([&](Archive& walked) {
          return ReadArchiveMemberStart(walked, name, maxBytes);
        }));
      }
      return lastText_->second;
    };
  }
}

ArchiveMembers::~ArchiveMembers() = default;

std::optional<MemberPart> ArchiveMembers::Next() {
  std::lock_guard lock(lock_);
  if (ended_) return std::nullopt;
  MemberPart part;
  try {
    for (;;) {
      Result<bool> next = walk_->Next(part.member);
      if (!next) {
        ended_ = true;
        heldWads_ = true;
        part.directoryError = next.error();
        break;
      }
      if (!*next) {
        ended_ = true;
        return std::nullopt;
      }
      if (!IsWadName(part.member.name) && ArchiveFormatNamedBy(part.member.name) == nullptr) {
        continue;
      }
      heldWads_ = true;
      try {
        part.source = archive_.OpenMember();
      } catch (const std::exception& exception) {
        // No memory to open it (std::bad_alloc): the member's error.
        part.source = Error{std::string("cannot be opened: ") + exception.what()};
      }
      break;
    }
  } catch (const std::exception&) {
    // No memory to walk on, or for the error: the walk ends here with an
    // error whose reason fits in the string itself, which needs none.
    ended_ = true;
    heldWads_ = true;
    part.directoryError = Error{"out of memory"};
  }
  part.index = parts_++;
  return part;
}

void ArchiveMembers::List(MemberPart& part, Listing& listing) const {
  if (part.directoryError) {
    // The archive's own error: the file's, or the member's that holds it.
    const ListedPath where = place_.within.empty()
                                 ? ListedPath{place_.path, std::nullopt}
                                 : ListedPath{place_.path, place_.within.back(),
                                              place_.within.first(place_.within.size() - 1)};
    listing.WriteError(where, *part.directoryError);
    return;
  }
  const ListedPath where{place_.path, part.member.name, place_.within};
  if (!part.source) {
    listing.WriteError(where, part.source.error());
    return;
  }
  try {
    ListOpenMember(std::move(*part.source), part.member, place_, listing, root_);
  } catch (const std::exception& exception) {
    // No memory for this member (std::bad_alloc): the members after it
    // are still listed.
    listing.Abandon(where, Error{std::string("cannot be listed: ") + exception.what()});
  }
}

bool ArchiveMembers::HeldWads() const {
  std::lock_guard lock(lock_);
  return heldWads_;
}

void ListArchive(Archive& archive, const ArchiveFormat& format, std::string_view path,
                 bool sayWithoutWads, Listing& listing, bool membersOnAnyThread) {
  bool heldWads = false;
  if (membersOnAnyThread && listing.Sharing() != nullptr) {
    ArchiveMembers members(archive, {path, {}}, listing);
    listing.Sharing()->ListMembers(members, listing);
    heldWads = members.HeldWads();
  } else {
    ListArchiveSerially(archive, {path, {}}, listing, heldWads);
  }
  if (!heldWads && sayWithoutWads) listing.WriteArchiveWithoutWads({path, format.name});
}
