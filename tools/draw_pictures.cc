// draw_pictures DIR WAD...: the pictures and the thumbnails of the levels of
// WAD files, and the page of them all, written into DIR as kestrix --draw
// will write them, for the tests of the pictures on every system (under
// Wine too) and for their figures. The maps are read by kestrix's map
// decoder (kestrix/formats/maps) into a GeometryCollector; a level is a
// marker followed by THINGS or TEXTMAP, its format told as the level rule
// tells it. Each level gives a line on standard output, its name and its
// pictures' file names and thumbnail's size, tab-separated, or its name and
// "error: " and why. Exit code 0, or 2 when a WAD, a level or a file
// failed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/maps/map_lumps.h"
#include "kestrix/formats/maps/map_reader.h"
#include "kestrix/outputs/html_page.h"
#include "kestrix/pictures/geometry_collector.h"
#include "kestrix/pictures/level_pictures.h"
#include "kestrix/system/system.h"
#ifdef _WIN32
#include "kestrix/system/win32/wide_text.h"
#endif

namespace {

std::uint32_t Unsigned32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int byte = 3; byte >= 0; --byte) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(byte)]);
  }
  return value;
}

struct Lump {
  std::string name;
  std::uint32_t position;
  std::string_view data;
};

// The lumps of the WAD, or an empty list with why in error.
std::vector<Lump> LumpsOf(std::string_view wad, std::string& error) {
  std::vector<Lump> lumps;
  if (wad.size() < 12 || (wad.substr(0, 4) != "IWAD" && wad.substr(0, 4) != "PWAD")) {
    error = "not a WAD";
    return lumps;
  }
  const std::uint32_t count = Unsigned32(wad, 4);
  const std::uint32_t directory = Unsigned32(wad, 8);
  if (directory > wad.size() || count > (wad.size() - directory) / 16) {
    error = "the directory lies past the end";
    return lumps;
  }
  for (std::uint32_t entry = 0; entry < count; ++entry) {
    const std::size_t at = directory + 16 * entry;
    const std::uint32_t position = Unsigned32(wad, at);
    const std::uint32_t size = Unsigned32(wad, at + 4);
    std::string name(wad.substr(at + 8, 8));
    name = name.substr(0, name.find('\0'));
    if (position > wad.size() || size > wad.size() - position) {
      error = "lump " + name + " lies past the end";
      return {};
    }
    lumps.push_back({name, position, wad.substr(position, size)});
  }
  return lumps;
}

// The end of the entries of the level whose marker is at index: a UDMF
// level's run up to its ENDMAP, a binary level's run of map lumps.
std::size_t LevelEnd(const std::vector<Lump>& lumps, std::size_t marker) {
  constexpr std::string_view kBinaryLumps[] = {
      "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",  "SSECTORS", "NODES", "SECTORS",
      "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS",  "LEAFS", "LIGHTS",   "MACROS"};
  std::size_t end = marker + 1;
  if (end < lumps.size() && lumps[end].name == "TEXTMAP") {
    while (end < lumps.size() && lumps[end].name != "ENDMAP") ++end;
    return end;
  }
  while (end < lumps.size() && std::find(std::begin(kBinaryLumps), std::end(kBinaryLumps),
                                         lumps[end].name) != std::end(kBinaryLumps)) {
    ++end;
  }
  return end;
}

bool IsMarker(const std::vector<Lump>& lumps, std::size_t at) {
  return at + 1 < lumps.size() &&
         (lumps[at + 1].name == "THINGS" || lumps[at + 1].name == "TEXTMAP");
}

// The format of the level whose lumps are [marker + 1, end), as the level
// rule tells it: TEXTMAP is UDMF, BEHAVIOR the Hexen format, LEAFS, LIGHTS
// or MACROS Doom 64's.
LevelFormat FormatOf(const std::vector<Lump>& lumps, std::size_t marker, std::size_t end) {
  LevelFormat format = LevelFormat::kDoom;
  for (std::size_t at = marker + 1; at < end; ++at) {
    const std::string& name = lumps[at].name;
    if (name == "TEXTMAP") return LevelFormat::kUdmf;
    if (name == "BEHAVIOR") format = LevelFormat::kHexen;
    if (name == "LEAFS" || name == "LIGHTS" || name == "MACROS") return LevelFormat::kDoom64;
  }
  return format;
}

// The map of the level at marker, read by the map decoder from the WAD at
// path; an Error when a lump cannot be read.
Result<MapGeometry> DecodeMap(const std::string& path, const std::vector<Lump>& lumps,
                              std::size_t marker) {
  const std::size_t end = LevelEnd(lumps, marker);
  MapLumpPlaces places;
  places.format = FormatOf(lumps, marker, end);
  for (std::size_t at = marker + 1; at < end; ++at) {
    DirectoryEntry entry{};
    entry.filePos = lumps[at].position;
    entry.size = static_cast<std::uint32_t>(lumps[at].data.size());
    std::memcpy(entry.name, lumps[at].name.data(), std::min<std::size_t>(lumps[at].name.size(), 8));
    TakeMapLumpEntry(entry, &places);
  }
  Result<std::unique_ptr<ByteSource>> wad = SystemFileSystem().OpenFile(path);
  if (!wad) return wad.error();
  GeometryCollector collector(places.format, true, LockNumbering::kDoomKeys);
  MapReader reader;
  MapWarnings warnings;
  if (Status read = reader.Read(**wad, places, collector, warnings); !read) return read.error();
  return collector.Geometry();
}

// The whole of the file at path, read through the system layer (wide paths
// on Windows), or why not in error.
std::string FileBytes(const std::string& path, std::string& error) {
  Result<std::unique_ptr<ByteSource>> file = SystemFileSystem().OpenFile(path);
  if (!file) {
    error = file.error().reason;
    return {};
  }
  std::string bytes(static_cast<std::size_t>((*file)->Size()), '\0');
  Result<std::size_t> read =
      (*file)->Read(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  if (!read) error = read.error().reason;
  if (read && *read != bytes.size()) error = "cut short while read";
  return bytes;
}

int DrawPictures(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) {
    std::cerr << "usage: draw_pictures DIR WAD...\n";
    return 2;
  }
  const std::string& folderPath = arguments[0];
  Result<std::unique_ptr<OutputFolder>> folder = OpenOutputFolder(folderPath);
  if (!folder) {
    std::cerr << "draw_pictures: " << folderPath << ": " << folder.error().reason << "\n";
    return 2;
  }
  int exitCode = 0;
  std::string page;
  AppendPageHead(page, "Pictures");
  for (std::size_t argument = 1; argument < arguments.size(); ++argument) {
    const std::string& path = arguments[argument];
    std::string error;
    const std::string bytes = FileBytes(path, error);
    const std::vector<Lump> lumps = error.empty() ? LumpsOf(bytes, error) : std::vector<Lump>();
    if (!error.empty()) {
      std::cerr << "draw_pictures: " << path << ": " << error << "\n";
      exitCode = 2;
      continue;
    }
    AppendWadSection(page, HtmlWad{path, bytes.substr(0, 4), {}});
    for (std::size_t at = 0; at < lumps.size(); ++at) {
      if (!IsMarker(lumps, at)) continue;
      const LevelPictureRequest request{
          .path = path, .shownWad = path, .levelName = lumps[at].name, .levelIndex = at};
      Result<MapGeometry> map = DecodeMap(path, lumps, at);
      Result<LevelPictures> pictures =
          map ? WriteLevelPictures(**folder, request, *map) : Result<LevelPictures>(map.error());
      HtmlLevel figure{lumps[at].name, "", "", "", 0, 0, ""};
      if (pictures) {
        std::cout << lumps[at].name << '\t' << pictures->names.picture << '\t'
                  << pictures->names.thumbnail << '\t' << pictures->thumbnailWidth << 'x'
                  << pictures->thumbnailHeight << '\n';
        figure.picture = pictures->names.picture;
        figure.thumbnail = pictures->names.thumbnail;
        figure.thumbnailWidth = pictures->thumbnailWidth;
        figure.thumbnailHeight = pictures->thumbnailHeight;
        AppendLevelFigure(page, figure);
      } else {
        std::cout << lumps[at].name << "\terror: " << pictures.error().reason << '\n';
        figure.pictureError = pictures.error().reason;
        AppendLevelFigure(page, figure);
        exitCode = 2;
      }
    }
    AppendWadSectionEnd(page);
  }
  AppendPageEnd(page);
  Result<std::unique_ptr<FileWriter>> index = (*folder)->StartFile("index.html");
  Status written = index ? (*index)->Write(page) : Status(index.error());
  if (written && index) written = (*index)->Commit();
  if (!written) {
    std::cerr << "draw_pictures: index.html: " << written.error().reason << "\n";
    exitCode = 2;
  }
  return exitCode;
}

}  // namespace

#ifdef _WIN32
// The wide-character command line, as UTF-8 (WTF-8) arguments.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(Utf8FromWide(std::u16string(argv[i], argv[i] + std::wcslen(argv[i]))));
  }
  return DrawPictures(arguments);
}
#else
int main(int argc, char** argv) {
  return DrawPictures(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
