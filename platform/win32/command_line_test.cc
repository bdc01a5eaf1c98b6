#include "platform/win32/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
  std::string commandLine;
  int count;
  std::string first;
};

// Names the case in test listings by what it feeds in.
void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << testing::PrintToString(c.commandLine);
}

class CommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineTest, SkipsTheProgramNameAndSplitsTheRest) {
  const SplitCase& c = GetParam();
  CommandArguments arguments = SplitCommandLine(c.commandLine.c_str());
  EXPECT_EQ(arguments.count, c.count);
  if (c.count > 0) {
    EXPECT_EQ(std::string(arguments.first, arguments.firstLength), c.first);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(SplitCase{"KX2W.EXE", 0, ""}, SplitCase{"KX2W.EXE DOOM2", 1, "DOOM2"},
                    SplitCase{"C:\\GAMES\\KX2W.EXE  DOOM2 HERETIC", 2, "DOOM2"},
                    // A quoted program name ends at its closing quotation mark.
                    SplitCase{"\"C:\\My Games\\KX2W.EXE\" DOOM2", 1, "DOOM2"},
                    SplitCase{"\"C:\\My Games\\KX2W.EXE\"DOOM2", 1, "DOOM2"},
                    SplitCase{"\"C:\\unclosed KX2W.EXE", 0, ""},
                    // Blanks, tabs and other codes up to 32 separate; runs of them count once.
                    SplitCase{"KX2W.EXE \t \r\n", 0, ""},
                    SplitCase{"KX2W.EXE\tA\x01"
                              "B\x1F"
                              "C",
                              3, "A"},
                    // No quoting after the name: quotation marks are ordinary characters.
                    SplitCase{"KX2W.EXE \"MY WAD\".WAD", 2, "\"MY"},
                    SplitCase{"KX2W.EXE /? more", 2, "/?"},
                    // Codes above 127 are not separators.
                    SplitCase{"KX2W.EXE \xE9t\xE9", 1, "\xE9t\xE9"}));

TEST(CommandLineNulTest, ANulEndsTheLine) {
  const char line[] = "KX2W.EXE A\0B C";
  CommandArguments arguments = SplitCommandLine(line);
  EXPECT_EQ(arguments.count, 1);
  EXPECT_EQ(std::string(arguments.first, arguments.firstLength), "A");
}

}  // namespace
