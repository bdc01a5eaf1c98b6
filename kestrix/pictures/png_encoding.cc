#include "kestrix/pictures/png_encoding.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// The rows' bytes deflated by zlib, in a buffer of malloc that the encoder
// frees; null when zlib runs out of memory. zlib in place of the encoder's
// own deflate, which is slower (docs/pictures.md).
unsigned char* Deflate(unsigned char* data, int length, int* deflatedLength, int /*quality*/) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* deflated = static_cast<unsigned char*>(std::malloc(size));
  if (deflated == nullptr) return nullptr;
  if (compress2(deflated, &size, data, static_cast<uLong>(length), kPngDeflateLevel) != Z_OK) {
    std::free(deflated);
    return nullptr;
  }
  *deflatedLength = static_cast<int>(size);
  return deflated;
}

}  // namespace

// The encoder's code, compiled here once; it writes only through the
// function given, to memory, and deflates with the function above.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS Deflate
#include <stb/stb_image_write.h>

namespace {

// Every row unfiltered: a map's lines on a plain ground compress better so
// than by the encoder's choice of filter a row, and are found sooner.
// Set before any thread can encode.
[[maybe_unused]] const bool kRowsUnfiltered = (stbi_write_force_png_filter = 0, true);

// Appends what the encoder gives to the string that context is.
void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

Result<std::string> PngBytes(const RasterImage& image) {
  std::string bytes;
  if (stbi_write_png_to_func(AppendTo, &bytes, image.width(), image.height(), 3,
                             image.pixels().data(), image.width() * 3) == 0) {
    return Error{"out of memory for the PNG encoder"};
  }
  return bytes;
}
