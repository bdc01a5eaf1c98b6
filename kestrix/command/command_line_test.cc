#include "kestrix/command/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Result<CommandLine> Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

TEST(CommandLineTest, TakesOptionsAnywhereBeforeTheEndOfOptions) {
  Result<CommandLine> line = Parse({"a.wad", "--json", "--jobs", "3", "b", "--hash", "--jobs=12",
                                    "--titles", "--stats", "--", "--x", "-", "--json", "--titles"});
  ASSERT_TRUE(line.ok()) << line.error().reason;
  EXPECT_EQ(line->action, CommandLine::Action::kList);
  EXPECT_TRUE(line->json);
  EXPECT_TRUE(line->titles);
  EXPECT_TRUE(line->stats);
  EXPECT_TRUE(line->hash);
  EXPECT_EQ(line->jobs, 12);
  EXPECT_EQ(line->paths,
            (std::vector<std::string>{"a.wad", "b", "--x", "-", "--json", "--titles"}));
  Result<CommandLine> plain = Parse({"-", ""});
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain->json);
  EXPECT_FALSE(plain->titles);
  EXPECT_FALSE(plain->stats);
  EXPECT_FALSE(plain->hash);
  EXPECT_EQ(plain->jobs, std::nullopt);
  EXPECT_EQ(plain->paths, (std::vector<std::string>{"-", ""}));
}

// The short forms, as getopt_long takes them: -h, "-j N" and "-jN".
TEST(CommandLineTest, TakesTheShortForms) {
  struct {
    std::vector<std::string_view> arguments;
    int jobs;
  } cases[] = {
      {{"-j", "3", "a"}, 3},
      {{"-j3", "a"}, 3},
      {{"a", "-j12"}, 12},
      {{"-j", "2", "--jobs=5", "a"}, 5},
      {{"--jobs", "5", "-j7", "a"}, 7},
  };
  for (const auto& c : cases) {
    Result<CommandLine> line = Parse(c.arguments);
    ASSERT_TRUE(line.ok()) << ::testing::PrintToString(c.arguments) << line.error().reason;
    EXPECT_EQ(line->jobs, c.jobs) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(line->paths, std::vector<std::string>{"a"});
  }
  EXPECT_EQ(Parse({"-h"})->action, CommandLine::Action::kHelp);
  EXPECT_EQ(Parse({"a", "-h", "--bad"})->action, CommandLine::Action::kHelp);
  EXPECT_EQ(Parse({"--", "-h"})->paths, std::vector<std::string>{"-h"});
}

TEST(CommandLineTest, ShowsHelpOrVersionWhereverAsked) {
  EXPECT_EQ(Parse({"--help"})->action, CommandLine::Action::kHelp);
  EXPECT_EQ(Parse({"a.wad", "--version", "--bad"})->action, CommandLine::Action::kVersion);
  EXPECT_EQ(Parse({"--jobs", "2", "--help"})->action, CommandLine::Action::kHelp);
}

TEST(CommandLineTest, SaysWhatIsWrongWithAUsage) {
  struct {
    std::vector<std::string_view> arguments;
    std::string reason;
  } cases[] = {
      {{}, "no PATH given"},
      {{"--json"}, "no PATH given"},
      {{"--", "--"}, ""},
      {{"--bad", "a"}, "unknown option '--bad'"},
      {{"a", "--jobs"}, "--jobs needs a number"},
      {{"a", "-j"}, "--jobs needs a number"},
      {{"-j0", "a"}, "--jobs takes a whole number of at least 1, not '0'"},
      {{"-j", "x", "a"}, "--jobs takes a whole number of at least 1, not 'x'"},
      {{"-json", "a"}, "--jobs takes a whole number of at least 1, not 'son'"},
      {{"-v", "a"}, "unknown option '-v'"},
      {{"-hj2", "a"}, "unknown option '-hj2'"},
      {{"--jobs", "0", "a"}, "--jobs takes a whole number of at least 1, not '0'"},
      {{"--jobs=", "a"}, "--jobs takes a whole number of at least 1, not ''"},
      {{"--jobs", "-2", "a"}, "--jobs takes a whole number of at least 1, not '-2'"},
      {{"--jobs", "2x", "a"}, "--jobs takes a whole number of at least 1, not '2x'"},
      {{"--jobs", "99999999999", "a"},
       "--jobs takes a whole number of at least 1, not '99999999999'"},
      {{"--JSON", "a"}, "unknown option '--JSON'"},
      {{"--stat", "a"}, "unknown option '--stat'"},
      {{"--hash=md5", "a"}, "unknown option '--hash=md5'"},
  };
  for (const auto& c : cases) {
    Result<CommandLine> line = Parse(c.arguments);
    if (c.reason.empty()) {
      EXPECT_TRUE(line.ok()) << ::testing::PrintToString(c.arguments);
    } else {
      ASSERT_FALSE(line.ok()) << ::testing::PrintToString(c.arguments);
      EXPECT_EQ(line.error().reason, c.reason);
    }
  }
}

}  // namespace
