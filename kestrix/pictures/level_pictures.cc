#include "kestrix/pictures/level_pictures.h"

#include <functional>
#include <memory>
#include <new>
#include <string>

#include "kestrix/pictures/map_drawing.h"
#include "kestrix/pictures/png_encoding.h"
#include "kestrix/pictures/svg_picture.h"
#include "kestrix/pictures/thumbnail.h"

namespace {

// What a thumbnail takes at most, in bytes, however large its map: its
// pixels (512 by 512, 3 bytes each and a filter byte a row), the encoder's
// copy of them, zlib's output, the PNG file and its string (each at most a
// little larger than the pixels) and zlib's deflate; docs/pictures.md gives
// the measure.
constexpr std::size_t kThumbnailMemory = 5 * (512 * 512 * 3 + 512) + kPngDeflateMemory;

Status WriteFile(OutputFolder& folder, const std::string& name,
                 const std::function<Status(FileWriter&)>& write) {
  Result<std::unique_ptr<FileWriter>> file = folder.StartFile(name);
  if (!file) return Error{name + ": " + file.error().reason};
  if (Status written = write(**file); !written) return Error{name + ": " + written.error().reason};
  if (Status placed = (*file)->Commit(); !placed) return Error{name + ": " + placed.error().reason};
  return {};
}

Result<LevelPictures> WritePictures(OutputFolder& folder, const LevelPictureRequest& request,
                                    const MapGeometry& map) {
  LevelPictures pictures;
  pictures.names = LevelPictureNames(request.path, request.member, request.levelName,
                                     request.levelIndex, request.within);
  const MapDrawing drawing = DrawingOf(map);
  const PictureCaption caption{request.shownWad, request.levelName, request.title};
  if (Status written =
          WriteFile(folder, pictures.names.picture,
                    [&](FileWriter& out) { return WriteSvgPicture(map, drawing, caption, out); });
      !written) {
    return written.error();
  }
  Result<RasterImage> thumbnail = DrawThumbnail(map, drawing);
  if (!thumbnail) return Error{pictures.names.thumbnail + ": " + thumbnail.error().reason};
  Result<std::string> png = PngBytes(*thumbnail);
  if (!png) return Error{pictures.names.thumbnail + ": " + png.error().reason};
  if (Status written = WriteFile(folder, pictures.names.thumbnail,
                                 [&](FileWriter& out) { return out.Write(*png); });
      !written) {
    return written.error();
  }
  pictures.thumbnailWidth = thumbnail->width();
  pictures.thumbnailHeight = thumbnail->height();
  return pictures;
}

}  // namespace

std::size_t PicturesMemoryOf(const MapGeometry& map) {
  return DrawingMemoryOf(map) + kThumbnailMemory + 2 * kSvgPieceSize;
}

Result<LevelPictures> WriteLevelPictures(OutputFolder& folder, const LevelPictureRequest& request,
                                         const MapGeometry& map) {
  try {
    return WritePictures(folder, request, map);
  } catch (const std::bad_alloc&) {
    return Error{"out of memory for the pictures"};
  }
}
