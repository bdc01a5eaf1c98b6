#include "tools/icon_picture.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Colour {
  std::uint8_t red, green, blue;
};

constexpr Colour kBackground{16, 16, 24};
constexpr Colour kWall{200, 32, 24};
constexpr Colour kStep{176, 136, 64};
constexpr Colour kGlassRim{232, 232, 224};
constexpr Colour kGlass{64, 96, 136};
constexpr Colour kHandle{120, 72, 32};

// The picture, top row first.
struct Picture {
  Colour pixels[kIconSize][kIconSize];
};

void Plot(Picture& picture, int x, int y, Colour colour) {
  if (x >= 0 && x < kIconSize && y >= 0 && y < kIconSize) picture.pixels[y][x] = colour;
}

// A straight line from (x0, y0) to (x1, y1), ends included.
void DrawLine(Picture& picture, int x0, int y0, int x1, int y1, Colour colour) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(picture, x0, y0, colour);
    if (x0 == x1 && y0 == y1) return;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y0 += stepY;
    }
  }
}

// Every pixel whose centre lies within the ring from innerRadius (included)
// to outerRadius (not), both taken half a pixel further out for round edges.
void DrawDisc(Picture& picture, int centreX, int centreY, int innerRadius, int outerRadius,
              Colour colour) {
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      int fourTimesSquare = 4 * ((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY));
      if (innerRadius > 0 && fourTimesSquare < (2 * innerRadius + 1) * (2 * innerRadius + 1)) {
        continue;
      }
      if (fourTimesSquare < (2 * outerRadius + 1) * (2 * outerRadius + 1)) {
        Plot(picture, x, y, colour);
      }
    }
  }
}

Picture DrawIcon() {
  Picture picture;
  for (auto& row : picture.pixels) {
    for (Colour& pixel : row) pixel = kBackground;
  }
  // The automap: two rooms joined by a corridor, a stair in the first.
  const int walls[][4] = {{2, 2, 14, 2},  {14, 2, 14, 7},   {14, 11, 14, 14}, {14, 14, 2, 14},
                          {2, 14, 2, 2},  {14, 7, 20, 7},   {14, 11, 20, 11}, {20, 7, 20, 4},
                          {20, 4, 29, 4}, {29, 4, 29, 18},  {29, 18, 20, 18}, {20, 18, 20, 11},
                          {6, 14, 6, 22}, {10, 14, 10, 22}, {6, 22, 3, 29},   {10, 22, 13, 29},
                          {3, 29, 13, 29}};
  for (const auto& wall : walls) DrawLine(picture, wall[0], wall[1], wall[2], wall[3], kWall);
  for (int step = 5; step <= 11; step += 3) DrawLine(picture, step, 5, step, 11, kStep);
  // The magnifying glass over the second room.
  DrawDisc(picture, 22, 20, 0, 5, kGlass);
  DrawDisc(picture, 22, 20, 5, 7, kGlassRim);
  for (int width = 0; width < 3; ++width)
    DrawLine(picture, 26 + width, 25, 30 + width, 29, kHandle);
  return picture;
}

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string IconFileBytes() {
  constexpr std::uint32_t kColourBytes = kIconSize * kIconSize * 3;
  constexpr std::uint32_t kMaskBytes = kIconSize * (kIconSize / 8);
  constexpr std::uint32_t kInfoHeaderSize = 40;
  constexpr std::uint32_t kImageSize = kInfoHeaderSize + kColourBytes + kMaskBytes;
  constexpr std::uint32_t kImageOffset = 6 + 16;
  std::string bytes;
  // The icon directory with its one entry.
  AppendLittleEndian(bytes, 0, 2);
  AppendLittleEndian(bytes, 1, 2);  // An icon, not a cursor.
  AppendLittleEndian(bytes, 1, 2);  // One image.
  bytes.push_back(static_cast<char>(kIconSize));
  bytes.push_back(static_cast<char>(kIconSize));
  bytes.push_back(0);  // No palette.
  bytes.push_back(0);
  AppendLittleEndian(bytes, 1, 2);   // Planes.
  AppendLittleEndian(bytes, 24, 2);  // Bits per pixel.
  AppendLittleEndian(bytes, kImageSize, 4);
  AppendLittleEndian(bytes, kImageOffset, 4);
  // The image: a bitmap header of twice the height (colours and mask), the
  // colours bottom row first in blue, green, red order, then the mask.
  AppendLittleEndian(bytes, kInfoHeaderSize, 4);
  AppendLittleEndian(bytes, kIconSize, 4);
  AppendLittleEndian(bytes, 2 * kIconSize, 4);
  AppendLittleEndian(bytes, 1, 2);
  AppendLittleEndian(bytes, 24, 2);
  AppendLittleEndian(bytes, 0, 4);  // Uncompressed.
  AppendLittleEndian(bytes, kColourBytes + kMaskBytes, 4);
  for (int field = 0; field < 4; ++field) AppendLittleEndian(bytes, 0, 4);
  Picture picture = DrawIcon();
  for (int y = kIconSize - 1; y >= 0; --y) {
    for (const Colour& pixel : picture.pixels[y]) {
      bytes.push_back(static_cast<char>(pixel.blue));
      bytes.push_back(static_cast<char>(pixel.green));
      bytes.push_back(static_cast<char>(pixel.red));
    }
  }
  // Every mask bit clear: the whole square is opaque.
  bytes.append(kMaskBytes, '\0');
  return bytes;
}
