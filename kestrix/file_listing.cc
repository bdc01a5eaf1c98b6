#include "kestrix/file_listing.h"

#include "kestrix/archive.h"
#include "kestrix/archive_listing.h"

void ListWad(ByteSource& wad, WadType type, const ListedPath& where, DirectoryReader& reader,
             ListingWriter& writer) {
  writer.StartWad(where, type);
  Status read = reader.ReadLevels(wad, writer);
  writer.FinishWad(read ? nullptr : &read.error());
}

void ListFile(ByteSource& file, std::string_view path, bool named, DirectoryReader& reader,
              ListingWriter& writer) {
  const ListedPath where{path, std::nullopt};
  // The header first, so that a WAD is never probed for a zip archive.
  unsigned char start[4];
  Result<std::size_t> read = ReadStart(file, start, sizeof start);
  if (!read) {
    writer.WriteError(where, read.error());
    return;
  }
  if (*read == sizeof start) {
    if (std::optional<WadType> type = WadTypeOf(start)) {
      ListWad(file, *type, where, reader, writer);
      return;
    }
  }
  Result<std::unique_ptr<Archive>> archive = OpenZipArchive(file);
  if (!archive) {
    writer.WriteError(where, archive.error());
  } else if (*archive) {
    ListArchive(**archive, path, reader, writer);
  } else if (named) {
    writer.WriteError(where, Error{"not a WAD or zip file"});
  }
}

void ListItem(const WalkItem& item, FileSystem& fileSystem, DirectoryReader& reader,
              ListingWriter& writer) {
  const ListedPath where{item.path, std::nullopt};
  if (item.kind == WalkItem::Kind::kError) {
    writer.WriteError(where, item.error);
    return;
  }
  Result<std::unique_ptr<ByteSource>> file = fileSystem.OpenFile(item.path);
  if (!file) {
    writer.WriteError(where, file.error());
    return;
  }
  ListFile(**file, item.path, item.kind == WalkItem::Kind::kNamedFile, reader, writer);
}
