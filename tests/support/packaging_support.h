// What the tests of the install, the manual pages and the packages share:
// the paths of the build and reading files.
#ifndef KESTRIX_TESTS_SUPPORT_PACKAGING_SUPPORT_H_
#define KESTRIX_TESTS_SUPPORT_PACKAGING_SUPPORT_H_

#include <string>
#include <vector>

// Paths and tools of the build, set by tests/CMakeLists.txt. A tool that the
// build did not find is an empty path.
inline const std::string kSourceDir = KESTRIX_SOURCE_DIR;
inline const std::string kBuildDir = KESTRIX_BUILD_DIR;
inline const std::string kExamplesDir = KESTRIX_BUILD_DIR "/examples";
inline const std::string kManDir = KESTRIX_BUILD_DIR "/man";
inline const std::string kWindowsX64Dir = KESTRIX_WINDOWS_X64_DIR;
inline const std::string kWindowsX86Dir = KESTRIX_WINDOWS_X86_DIR;
inline const std::string kVersion = KESTRIX_VERSION;
inline const std::string kCmake = KESTRIX_CMAKE;
inline const std::string kCpack = KESTRIX_CPACK;

// The regular files under a directory, as sorted paths relative to it.
std::vector<std::string> RegularFilesUnder(const std::string& directory);

// Runs the commands of an example session (its "$ " lines) one after another
// in one shell, in a directory holding the example WADs, where each
// installed program's name runs the built program, and expects the session's lines to be what the
// shell and the programs write: each command line, then its output (with
// CR LF taken as LF, and standard error with it).
void ExpectExamplesShowWhatTheProgramsWrite(const std::vector<std::string>& lines);

#endif  // KESTRIX_TESTS_SUPPORT_PACKAGING_SUPPORT_H_
