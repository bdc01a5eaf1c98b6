#include "kestrix/command/command_line.h"

namespace {

// The number of --jobs, a whole number of at least 1.
Result<int> ParseJobs(std::string_view text) {
  const Error bad{"--jobs takes a whole number of at least 1, not '" + std::string(text) + "'"};
  if (text.empty() || text.size() > 9) return bad;
  int jobs = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return bad;
    jobs = jobs * 10 + (c - '0');
  }
  if (jobs < 1) return bad;
  return jobs;
}

}  // namespace

Result<CommandLine> ParseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      line.paths.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    } else if (argument == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    } else if (argument == "--json") {
      line.json = true;
    } else if (argument == "--titles") {
      line.titles = true;
    } else if (argument == "--stats") {
      line.stats = true;
    } else if (argument == "--hash") {
      line.hash = true;
    } else if (argument == "--draw" || argument.starts_with("--draw=")) {
      if (argument == "--draw") {
        if (i + 1 == arguments.size()) return Error{"--draw needs a folder"};
        line.draw = std::string(arguments[++i]);
      } else {
        line.draw = std::string(argument.substr(7));
      }
      if (line.draw->empty()) return Error{"--draw needs a folder"};
    } else if (argument == "--jobs" || argument.starts_with("--jobs=") ||
               argument.starts_with("-j")) {
      std::string_view value;
      if (argument == "--jobs" || argument == "-j") {
        if (i + 1 == arguments.size()) return Error{"--jobs needs a number"};
        value = arguments[++i];
      } else {
        value = argument.substr(argument[1] == 'j' ? 2 : 7);
      }
      Result<int> jobs = ParseJobs(value);
      if (!jobs) return jobs.error();
      line.jobs = *jobs;
    } else {
      return Error{"unknown option '" + std::string(argument) + "'"};
    }
  }
  if (line.paths.empty()) return Error{"no PATH given"};
  return line;
}

std::string HelpText() {
  return "Usage: kestrix [--json] [--titles] [--stats] [--hash] [--draw DIR] [--jobs N]\n"
         "               [--] PATH...\n"
         "Lists the levels of WAD files: of each WAD named, of the WADs in each zip\n"
         "archive (PK3s too), and of those in each folder, walked with all below it.\n"
         "\n"
         "      --json      write JSON Lines, one object a WAD\n"
         "      --titles    give each level its title, from the WAD's MAPINFO,\n"
         "                  DEHACKED and other title lumps, one level a line\n"
         "      --stats     give each level's counts of things, monsters, items and\n"
         "                  secrets, and each WAD's game and source port\n"
         "      --hash      give each WAD's MD5 and SHA-256, and the IWAD release\n"
         "                  they are\n"
         "      --draw DIR  draw each level into DIR, an SVG picture and a PNG\n"
         "                  thumbnail, with DIR/index.html, a page of them all\n"
         "  -j, --jobs N    read N files at a time (default: the processors available)\n"
         "  -h, --help      show this help and exit\n"
         "      --version   show the version and exit\n"
         "\n"
         "Exit status: 0 when every path was read, 1 for a usage error, 2 when a\n"
         "path or member could not be read, a WAD's directory is damaged or the\n"
         "output could not be written. See kestrix(1).\n";
}

std::string VersionText() { return "kestrix " KESTRIX_VERSION "\n"; }
