#include "kestrix/listing/file_listing.h"

#include <memory>
#include <optional>

#include "kestrix/listing/archive_listing.h"
#include "kestrix/listing/wad_listing.h"
#include "kestrix/sources/archive_formats.h"

void ListFile(ByteSource& file, std::string_view path, bool named, Listing& listing) {
  const ListedPath where{path, std::nullopt};
  // The header first, so that a WAD is never probed for an archive.
  unsigned char start[4];
  Result<std::size_t> read = ReadStart(file, start, sizeof start);
  if (!read) {
    listing.WriteError(where, read.error());
    return;
  }
  if (*read == sizeof start) {
    if (std::optional<WadType> type = WadTypeOf(start)) {
      ListWad(file, {where, *type}, listing);
      return;
    }
  }
  // Found in a walk, what is no archive, or a damaged one, is an error only
  // when its name says it is meant to be one of ours (a broken download).
  const bool meant = named || HasWadExtension(path) || ArchiveFormatNamedBy(path) != nullptr;
  Result<const ArchiveFormat*> format = ArchiveFormatOf(file);
  if (!format) {
    listing.WriteError(where, format.error());
    return;
  }
  if (*format == nullptr) {
    if (meant) listing.WriteError(where, Error{"not a WAD or zip file"});
    return;
  }
  Result<std::unique_ptr<Archive>> archive = (*format)->open(file);
  if (!archive) {
    if (meant || (*format)->toldOnly) {
      listing.WriteError(where, archive.error());
    }
    return;
  }
  ListArchive(**archive, **format, path, meant, listing, file.Duplicate() != nullptr);
}

void ListItem(const WalkItem& item, FileSystem& fileSystem, Listing& listing) {
  const ListedPath where{item.path, std::nullopt};
  if (item.kind == WalkItem::Kind::kError) {
    listing.WriteError(where, item.error);
    return;
  }
  Result<std::unique_ptr<ByteSource>> file = fileSystem.OpenFile(item.path);
  if (!file) {
    listing.WriteError(where, file.error());
    return;
  }
  ListFile(**file, item.path, item.kind == WalkItem::Kind::kNamedFile, listing);
}
