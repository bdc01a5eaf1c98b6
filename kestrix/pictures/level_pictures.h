// A level's pictures, as the listing asks for them: its SVG picture and its
// PNG thumbnail drawn from its map and written into the output folder, each
// whole or not at all, under the names of LevelPictureNames.
#ifndef KESTRIX_KESTRIX_PICTURES_LEVEL_PICTURES_H_
#define KESTRIX_KESTRIX_PICTURES_LEVEL_PICTURES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kestrix/formats/result.h"
#include "kestrix/pictures/map_geometry.h"
#include "kestrix/pictures/picture_names.h"
#include "kestrix/system/output_folder.h"

// Which level the pictures are of, and what their captions say.
struct LevelPictureRequest {
  std::string_view path = {};      // The WAD's path (the archive's, for a member).
  std::string_view member = {};    // The WAD's path in its archive; empty for a WAD on its own.
  std::string_view shownWad = {};  // The WAD as captions show it: PATH or PATH:MEMBER.
  std::string_view levelName = {};
  std::string_view title = {};                    // Empty: none.
  std::uint64_t levelIndex = 0;                   // The level's marker's entry in the directory.
  std::span<const std::string_view> within = {};  // The members enclosing member's archive.
};

// The pictures written: their file names in the folder, and the thumbnail's
// size in pixels (for the page's <img>).
struct LevelPictures {
  PictureNames names;
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
};

// The bytes a level's pictures take at most while they are drawn and
// written, beyond its map: the drawing, the thumbnail, its PNG encoding
// and the SVG's pieces.
std::size_t PicturesMemoryOf(const MapGeometry& map);

// Draws the level's picture and thumbnail and writes them into the folder,
// the picture first. An Error, the first met, when one cannot be drawn (a
// thumbnail past its bound), written (a full disk) or given memory; a
// picture written before the thumbnail failed stays.
Result<LevelPictures> WriteLevelPictures(OutputFolder& folder, const LevelPictureRequest& request,
                                         const MapGeometry& map);

#endif  // KESTRIX_KESTRIX_PICTURES_LEVEL_PICTURES_H_
