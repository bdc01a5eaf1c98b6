// The texts the programs write, as the tests expect them byte for byte.
#ifndef KESTRIX_TESTS_SUPPORT_EXPECTED_OUTPUT_H_
#define KESTRIX_TESTS_SUPPORT_EXPECTED_OUTPUT_H_

#include <string>
#include <string_view>

// The places that the run-time error report names, as it shows them.
namespace places {
inline constexpr std::string_view kCloseWad = "0001:0001";
inline constexpr std::string_view kReadHeader = "0002:0001";
inline constexpr std::string_view kSeekDirectory = "0002:0002";
inline constexpr std::string_view kReadEntry = "0002:0003";
inline constexpr std::string_view kConsoleWrite = "0003:0001";
inline constexpr std::string_view kConsoleRead = "0003:0002";
}  // namespace places

// The run-time error report's line for the error number at the place, without a line end.
inline std::string RunTimeErrorLine(int errorNumber, std::string_view place) {
  return "Runtime error " + std::to_string(errorNumber) + " at " + std::string(place) + ".";
}

// What the terminal programs write on standard error for that report.
inline std::string RunTimeErrorReport(int errorNumber, std::string_view place) {
  return RunTimeErrorLine(errorNumber, place) + "\n";
}

// The two messages about the file, each a whole line.
inline std::string CannotBeOpened(std::string_view name) {
  return "File " + std::string(name) + " cannot be opened.\r\n";
}
inline std::string NotInWadFormat(std::string_view name) {
  return "File " + std::string(name) + " is not in wad format.\r\n";
}

inline const std::string kNoLevels = "This wad contains no level data.\r\n";
inline const std::string kIwadHeading = "The following level(s) were found in this IWAD wad:\r\n";
inline const std::string kPwadHeading = "The following level(s) were found in this PWAD wad:\r\n";
inline const std::string kKx2wPrompt = "Wad file Name (for DooM II or HeXen)?";
inline const std::string kKx1wPrompt = "Wad file Name (for DooM or Heretic)?";

// The help screen of a program, with its own games line and command name.
inline std::string HelpScreen(const std::string& gamesLine, const std::string& command) {
  return "Kestrix level finder  Copyright (C) 2026 The Kestrix developers\r\n"
         "Version " KESTRIX_VERSION
         ", updated for modern systems\r\n"
         "Free software under the MIT License.\r\n"
         "\r\n" +
         gamesLine +
         "\r\n"
         "lists out all of the levels stored in that wad.\r\n"
         "\r\n"
         "Usage:\r\n"
         "\r\n" +
         command +
         " [wadname[.WAD]]\r\n"
         "\r\n"
         "If the name isn't stated on the command line, " +
         command +
         "\r\n"
         "will ask for it.  The extension .WAD is assumed if\r\n"
         "not stated.\r\n";
}

inline const std::string kKx2wHelp =
    HelpScreen("This program reads a WAD file of DooM II & HeXen and", "KX2");
inline const std::string kKx1wHelp =
    HelpScreen("This program reads a WAD file of DooM & Heretic and", "KX1");

// What the programs write for the example WADs of the build.
inline const std::string kMapDemoListing =
    kIwadHeading +
    "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \r\n"
    "    MAP10 MAP11 MAP12 \r\n";
inline const std::string kEpiDemoListing = kPwadHeading +
                                           "    E1M1 E1M2 E1M3 E1M4 E1M5 E1M6 E1M7 E1M8 E1M9 \r\n"
                                           "    E2M1 E2M2 \r\n";

#endif  // KESTRIX_TESTS_SUPPORT_EXPECTED_OUTPUT_H_
