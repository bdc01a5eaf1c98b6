// Where a lump's bytes lie in its WAD, as the lump's directory entry says,
// and whether they lie within the file.
#ifndef KESTRIX_KESTRIX_FORMATS_LUMP_PLACE_H_
#define KESTRIX_KESTRIX_FORMATS_LUMP_PLACE_H_

#include <cstdint>

// A lump's offset and size in bytes.
struct LumpPlace {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  bool operator==(const LumpPlace&) const = default;
};

// True when the lump's bytes lie within a file of fileSize bytes.
constexpr bool LiesWithin(const LumpPlace& place, std::uint64_t fileSize) {
  return place.offset <= fileSize && place.size <= fileSize - place.offset;
}

#endif  // KESTRIX_KESTRIX_FORMATS_LUMP_PLACE_H_
