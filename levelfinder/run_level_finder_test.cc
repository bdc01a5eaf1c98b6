#include "levelfinder/run_level_finder.h"

#include <gtest/gtest.h>

#include <string>

#include "levelfinder/wad_name.h"
#include "tests/support/expected_output.h"
#include "tests/support/memory_run.h"
#include "tools/wad_builder.h"
#include "variants/variants.h"

namespace {

// A run of the main flow as a program's entry makes it, on the file
// LEVELS.WAD, with the argument (nullptr: none) or the typed input.
MemoryOutcome RunProgram(const Variant& variant, const char* argument,
                         const std::string& typed = "", int closeError = 0) {
  static const std::string kWad = WadBytes("IWAD", {"E1M1", "MAP01", "MAP02", "THINGS"});
  MemoryRunSetup setup = FileSetup("LEVELS.WAD", kWad);
  setup.argument = argument;
  setup.typedInput = typed;
  setup.closeError = closeError;
  return RunInMemory(setup, [&variant] { EndRun(RunLevelFinder(variant)); });
}

TEST(RunLevelFinderTest, TakesTheNameFromTheArgumentOrThePrompt) {
  const std::string maps = kIwadHeading + "    MAP01 MAP02 \r\n";
  const std::string prompt(kKx2wVariant.prompt);
  const std::string name64 = "LEVELS.WAD" + std::string(kWadNameMaxLength - 10, 'x');
  const std::string longer = name64 + "MORE";
  const struct {
    const char* what;
    const char* argument;
    std::string typed;
    MemoryOutcome outcome;
  } cases[] = {
      {"an argument", "LEVELS", "", {maps, "", 0}},
      {"a typed name", nullptr, "LEVELS\nMORE\n", {prompt + "LEVELS\r\n" + maps, "", 0}},
      {"a typed name with blanks",
       nullptr,
       " LEVELS\n",
       {prompt + " LEVELS\r\n" + CannotBeOpened(" LEVELS"), "", 2}},
      {"nothing typed", nullptr, "\n", {prompt + "\r\n", "", 1}},
      {"no input at all", nullptr, "", {prompt + "\r\n", "", 1}},
      {"an empty argument", "", "LEVELS\n", {"", "", 1}},
      {"the help argument", "/?", "", {kKx2wHelp, "", 1}},
      {"help typed", nullptr, "/?\n", {prompt + "/?\r\n" + kKx2wHelp, "", 1}},
      {"help typed with a blank",
       nullptr,
       "/? \n",
       {prompt + "/? \r\n" + CannotBeOpened("/? "), "", 2}},
      {"a name cut to 64 characters", longer.c_str(), "", {CannotBeOpened(name64), "", 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunProgram(kKx2wVariant, c.argument, c.typed), c.outcome);
  }
}

TEST(RunLevelFinderTest, EachProgramListsItsOwnLevelsAndShowsItsOwnHelp) {
  EXPECT_EQ(RunProgram(kKx1wVariant, "LEVELS.WAD"),
            (MemoryOutcome{kIwadHeading + "    E1M1 \r\n", "", 0}));
  EXPECT_EQ(RunProgram(kKx1wVariant, "/?"), (MemoryOutcome{kKx1wHelp, "", 1}));
  EXPECT_EQ(RunProgram(kKx1wVariant, nullptr, "/?"),
            (MemoryOutcome{std::string(kKx1wVariant.prompt) + "/?\r\n" + kKx1wHelp, "", 1}));
}

// The close after a whole listing is checked: its refusal ends the run.
TEST(RunLevelFinderTest, RefusedCloseEndsTheRunAfterTheListing) {
  EXPECT_EQ(RunProgram(kKx2wVariant, "LEVELS", "", 52),
            (MemoryOutcome{kIwadHeading + "    MAP01 MAP02 \r\n",
                           RunTimeErrorLine(52, places::kCloseWad), 52}));
}

}  // namespace
