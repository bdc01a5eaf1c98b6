// What the listing of an archive's WADs takes from the files at the
// archive's root, read once for the archive: the title files (with
// --titles), the DEHACKED and BEX patches among them (with --stats, whose
// counting takes the patches' thing changes), the includes they name, and
// the text files, one of which may be a WAD's idgames text file (--stats).
#ifndef KESTRIX_KESTRIX_LISTING_ARCHIVE_ROOT_H_
#define KESTRIX_KESTRIX_LISTING_ARCHIVE_ROOT_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/listing/title_sources.h"
#include "kestrix/sources/archive.h"

// The most text files at an archive's root whose names are kept; past
// them, none is chosen by the rule of the only one.
inline constexpr std::size_t kMaxArchiveTextFiles = 256;

struct ArchiveRoot {
  // The archive's path, as listed.
  std::string_view path;
  // Its title files resolved, with how their includes are fetched (with
  // --titles).
  ArchiveTitleFiles titleFiles = ArchiveTitleFiles();
  // Its DEHACKED and BEX files, held (with --stats).
  HeldTitleLumps patches = HeldTitleLumps();
  // The names of the .txt files at its root, in its order.
  std::vector<std::string> textFiles = {};
  bool moreTextFiles = false;  // More than kMaxArchiveTextFiles.
  // The first bytes of the member so named, at most maxBytes; none when it
  // cannot be read. Null: no member is read.
  std::function<std::optional<std::string>(std::string_view name, std::size_t maxBytes)>
      readMember = nullptr;
};

// Reads the names of the .txt files at the root of archive (any case),
// walking it from the start, into root.
void ReadArchiveTextFileNames(Archive& archive, ArchiveRoot& root);

// The first maxBytes of the member of archive named name, walking it from the
// start; none when there is none or it cannot be read.
std::optional<std::string> ReadArchiveMemberStart(Archive& archive, std::string_view name,
                                                  std::size_t maxBytes);

#endif  // KESTRIX_KESTRIX_LISTING_ARCHIVE_ROOT_H_
