#include "kestrix/sources/archive_formats.h"

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/sources/seven_zip_archive.h"
#include "kestrix/sources/zip_archive_members.h"

namespace {

constexpr std::string_view kSevenZipExtensions[] = {".7z", ".pk7"};
constexpr std::string_view kZipExtensions[] = {".zip", ".pk3", ".ipk3"};
constexpr std::string_view kWadExtensions[] = {".wad", ".iwad"};

// True when name ends with one of the extensions, any case.
bool EndsWithOneOf(std::string_view name, std::span<const std::string_view> extensions) {
  for (std::string_view extension : extensions) {
    if (name.size() >= extension.size() &&
        EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension)) {
      return true;
    }
  }
  return false;
}

// 7z first: its signature decides, whatever records a zip's probe might find
// further on.
constexpr ArchiveFormat kArchiveFormats[] = {
    {"7z", ProbeSevenZipArchive, OpenSevenZipArchive, kSevenZipExtensions, true},
    {"zip", ProbeZipArchive, OpenZipArchive, kZipExtensions},
};

}  // namespace

std::span<const ArchiveFormat> ArchiveFormats() { return kArchiveFormats; }

Result<const ArchiveFormat*> ArchiveFormatOf(ByteSource& file) {
  for (const ArchiveFormat& format : kArchiveFormats) {
    Result<bool> holds = format.probe(file);
    if (!holds) return holds.error();
    if (*holds) return &format;
  }
  return static_cast<const ArchiveFormat*>(nullptr);
}

const ArchiveFormat* ArchiveFormatNamedBy(std::string_view name) {
  for (const ArchiveFormat& format : kArchiveFormats) {
    if (EndsWithOneOf(name, format.extensions)) return &format;
  }
  return nullptr;
}

bool HasWadExtension(std::string_view name) { return EndsWithOneOf(name, kWadExtensions); }
