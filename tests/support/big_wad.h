// The WAD of ten million directory entries that the tests of bounded memory
// and of a reader that goes away use. It is written once into the build
// directory, a piece at a time, and kept for later runs.
#ifndef KESTRIX_TESTS_SUPPORT_BIG_WAD_H_
#define KESTRIX_TESTS_SUPPORT_BIG_WAD_H_

#include <cstdint>
#include <string>

inline constexpr std::int32_t kBigWadEntries = 10'000'000;

// Every tenth entry, from the first on, is a level: MAP01 to MAP99 in turn,
// each followed by nine map lumps.
inline constexpr std::int64_t kBigWadLevels = (kBigWadEntries + 9) / 10;

// The path of the file, written first if it is not there whole.
std::string BigWadPath();

#endif  // KESTRIX_TESTS_SUPPORT_BIG_WAD_H_
