// The archive formats that kestrix knows, a row each: how a file is told to
// hold one, from its bytes whatever its name, how it is opened, and the
// endings of the names that say a file is meant to be one. The rows
// are tried in order, the first whose probe takes the file deciding; a
// format that is told but not read (7z) is a row whose open is its Error. A
// second reader is its own files and one row here.
#ifndef KESTRIX_KESTRIX_SOURCES_ARCHIVE_FORMATS_H_
#define KESTRIX_KESTRIX_SOURCES_ARCHIVE_FORMATS_H_

#include <memory>
#include <span>
#include <string_view>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/result.h"
#include "kestrix/sources/archive.h"

// One archive format.
struct ArchiveFormat {
  // As the listing names it: "zip", "7z".
  std::string_view name;
  // Whether file holds this format, told from its bytes; an Error when they
  // cannot be read.
  Result<bool> (*probe)(ByteSource& file);
  // Opens the archive in file, which the probe took; an Error when it
  // cannot be read at all, or the format is not read.
  Result<std::unique_ptr<Archive>> (*open)(ByteSource& file);
  // The endings of the names it goes by, any case: ".zip", ".pk3".
  std::span<const std::string_view> extensions;
  // Told but not read (7z): open's Error is given for any file of it, found
  // in a walk or named, since it may hold the levels looked for.
  bool toldOnly = false;
};

// The rows, in the order they are tried.
std::span<const ArchiveFormat> ArchiveFormats();

// The format of the first row whose probe takes file; null when none does.
// An Error when a probe cannot read the file.
Result<const ArchiveFormat*> ArchiveFormatOf(ByteSource& file);

// The row whose extensions name ends with (any case); null when none does.
const ArchiveFormat* ArchiveFormatNamedBy(std::string_view name);

// True when name ends with a WAD's extension, ".wad" or ".iwad" (any case).
bool HasWadExtension(std::string_view name);

#endif  // KESTRIX_KESTRIX_SOURCES_ARCHIVE_FORMATS_H_
