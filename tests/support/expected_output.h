// The texts the programs write, as the tests expect them byte for byte.
#ifndef KESTRIX_TESTS_SUPPORT_EXPECTED_OUTPUT_H_
#define KESTRIX_TESTS_SUPPORT_EXPECTED_OUTPUT_H_

#include <string>
#include <string_view>

#include "variants/variants.h"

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

// The report's closing message and its headings.
inline const std::string kNoLevels = "This wad contains no level data.\r\n";
inline const std::string kIwadHeading = "The following level(s) were found in this IWAD wad:\r\n";
inline const std::string kPwadHeading = "The following level(s) were found in this PWAD wad:\r\n";

// The help screen of a level finder, with its own games line and command name.
inline std::string HelpScreen(const Variant& variant) {
  const std::string gamesLine(variant.helpGamesLine);
  const std::string command(variant.commandName);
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

// The prompts and help screens of kx2w and kx1w, for the tests that try one
// of them by name.
inline const std::string kKx2wPrompt(kKx2wVariant.prompt);
inline const std::string kKx1wPrompt(kKx1wVariant.prompt);
inline const std::string kKx2wHelp = HelpScreen(kKx2wVariant);
inline const std::string kKx1wHelp = HelpScreen(kKx1wVariant);

#endif  // KESTRIX_TESTS_SUPPORT_EXPECTED_OUTPUT_H_
