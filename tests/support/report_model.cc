#include "tests/support/report_model.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>

#include "tests/support/expected_output.h"

namespace {

// Every level name of the pattern, in upper case. Each pattern has its case:
// one without does not compile (-Wswitch is an error in this build).
std::set<std::string> LevelNames(LevelPattern levelPattern) {
  std::set<std::string> names;
  for (char first = '0'; first <= '9'; ++first) {
    for (char second = '0'; second <= '9'; ++second) {
      switch (levelPattern) {
        case LevelPattern::MapNumber:  // MAP01 to MAP99.
          if (first != '0' || second != '0') names.insert({'M', 'A', 'P', first, second});
          break;
        case LevelPattern::EpisodeMission:  // E1M1 to E9M9.
          if (first != '0' && second != '0') names.insert({'E', first, 'M', second});
          break;
      }
    }
  }
  return names;
}

std::uint32_t Little32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Appends the texts to the output, each a text of its own.
void Write(ModelOutcome& outcome, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    outcome.output += text;
    outcome.textEnds.resize(outcome.output.size(), false);
    outcome.textEnds.push_back(true);
  }
}

}  // namespace

ModelOutcome ModelListing(std::string_view wadName, std::string_view wadBytes,
                          LevelPattern levelPattern) {
  static std::map<LevelPattern, std::set<std::string>> levelsOf;
  if (!levelsOf.contains(levelPattern)) levelsOf[levelPattern] = LevelNames(levelPattern);
  const std::set<std::string>& levels = levelsOf[levelPattern];
  ModelOutcome outcome;
  outcome.textEnds.push_back(true);
  if (wadBytes.size() < 12) {
    outcome.errorReport = RunTimeErrorLine(100, places::kReadHeader);
    outcome.exitCode = 100;
    return outcome;
  }
  std::string_view identification = wadBytes.substr(0, 4);
  if (identification != "IWAD" && identification != "PWAD") {
    Write(outcome, {"File ", wadName, " is not in wad format.", "\r\n"});
    outcome.exitCode = 2;
    return outcome;
  }
  const std::int64_t lumpCount = static_cast<std::int32_t>(Little32(wadBytes.substr(4)));
  const std::uint64_t directoryOffset = Little32(wadBytes.substr(8));
  std::int64_t found = 0;
  for (std::int64_t entry = 0; entry < lumpCount; ++entry) {
    const std::uint64_t start = directoryOffset + 16 * static_cast<std::uint64_t>(entry);
    if (start + 16 > wadBytes.size()) {
      outcome.errorReport = RunTimeErrorLine(100, places::kReadEntry);
      outcome.exitCode = 100;
      return outcome;
    }
    const std::string_view field = wadBytes.substr(start + 8, 8);
    const std::string_view name = field.substr(0, field.find('\0'));
    std::string upper(name);
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (levels.count(upper) == 0) continue;
    if (found == 0) {
      Write(outcome, {"The following level(s) were found in this ", identification, " wad:", "\r\n",
                      "    "});
    } else if (found % 9 == 0) {
      Write(outcome, {"\r\n", "    "});
    }
    Write(outcome, {name, " "});
    ++found;
  }
  if (found > 0) {
    Write(outcome, {"\r\n"});
  } else {
    Write(outcome, {"This wad contains no level data.", "\r\n"});
  }
  return outcome;
}
