// What the tests of the install, the manual pages and the packages share:
// the paths of the build, reading files, and the example WADs' listings.
#ifndef KESTRIX_TESTS_PACKAGING_SUPPORT_H_
#define KESTRIX_TESTS_PACKAGING_SUPPORT_H_

#include <string>
#include <vector>

// Paths and tools of the build, set by tests/CMakeLists.txt. A tool that the
// build did not find is an empty path.
inline const std::string kSourceDir = KESTRIX_SOURCE_DIR;
inline const std::string kBuildDir = KESTRIX_BUILD_DIR;
inline const std::string kExamplesDir = KESTRIX_BUILD_DIR "/examples";
inline const std::string kManDir = KESTRIX_BUILD_DIR "/man";
inline const std::string kProgramDir = KESTRIX_PROGRAM_DIR;
inline const std::string kWindowsDir = KESTRIX_WINDOWS_DIR;
inline const std::string kVersion = KESTRIX_VERSION_TEXT;
inline const std::string kCmake = KESTRIX_CMAKE;
inline const std::string kCpack = KESTRIX_CPACK;

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The regular files under a directory, as sorted paths relative to it.
std::vector<std::string> RegularFilesUnder(const std::string& directory);

// What the programs write for the example WADs of the build.
inline const std::string kMapDemoListing =
    "The following level(s) were found in this IWAD wad:\r\n"
    "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n"
    "    MAP10 MAP11 MAP12 \r\n";
inline const std::string kEpiDemoListing =
    "The following level(s) were found in this PWAD wad:\r\n"
    "    E1M1 E1M2 E1M3 E1M4 E1M5 E1M6 E1M7 E1M8 E1M9 \r\n"
    "    E2M1 E2M2 \r\n";
inline const std::string kNoLevelListing = "This wad contains no level data.\r\n";

#endif  // KESTRIX_TESTS_PACKAGING_SUPPORT_H_
