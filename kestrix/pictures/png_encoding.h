// A picture in memory as the bytes of a PNG file: 8-bit RGB, not interlaced,
// its rows unfiltered, framed by stb_image_write's encoder (Debian's
// libstb-dev), which every build compiles from the same header, and
// deflated by zlib, which every build links, so that every system with
// zlib 1.2.13 writes the same bytes.
#ifndef KESTRIX_KESTRIX_PICTURES_PNG_ENCODING_H_
#define KESTRIX_KESTRIX_PICTURES_PNG_ENCODING_H_

#include <cstddef>
#include <string>

#include "kestrix/formats/result.h"
#include "kestrix/pictures/raster_image.h"

// zlib's level of compression for the thumbnails: its fast matcher, whose
// files are smaller than those of the encoder's own deflate.
inline constexpr int kPngDeflateLevel = 3;

// What zlib's deflate holds while it compresses, in bytes, as zlib.h gives
// it for the default window and memory level, and its state.
inline constexpr std::size_t kPngDeflateMemory = (1 << 17) + (1 << 17) + 8 * 1024;

// The PNG file of the picture; an Error when the encoder runs out of memory.
Result<std::string> PngBytes(const RasterImage& image);

#endif  // KESTRIX_KESTRIX_PICTURES_PNG_ENCODING_H_
