// The command line: kestrix [--json] [--titles] [--stats] [--hash] [--draw DIR]
// [--jobs N] [--] PATH..., with --help and --version, GNU style: options may
// stand anywhere before "--", "--jobs=N" and "--draw=DIR" as well as
// "--jobs N" and "--draw DIR", and -h, "-j N" and "-jN" as getopt_long
// gives them.
#ifndef KESTRIX_KESTRIX_COMMAND_COMMAND_LINE_H_
#define KESTRIX_KESTRIX_COMMAND_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/result.h"

// What the command line asks for.
struct CommandLine {
  enum class Action { kList, kHelp, kVersion };
  Action action = Action::kList;
  bool json = false;
  bool titles = false;              // Each level with its title, from the title lumps.
  bool stats = false;               // What each map holds; the WAD's game and port.
  bool hash = false;                // Each WAD's MD5 and SHA-256, and its IWAD release.
  std::optional<std::string> draw;  // The folder each level is drawn into, with the page.
  std::optional<int> jobs;          // Files at a time; unset: the processors.
  std::vector<std::string> paths;
};

// The largest --jobs taken; more is taken as this many.
inline constexpr int kMostJobs = 32;

// Parses the arguments (without the program's name); a usage error is an
// Error saying what is wrong.
Result<CommandLine> ParseCommandLine(const std::vector<std::string_view>& arguments);

// The text of --help and of --version.
std::string HelpText();
std::string VersionText();

#endif  // KESTRIX_KESTRIX_COMMAND_COMMAND_LINE_H_
