#include "tests/support/level_model.h"

#include <algorithm>
#include <set>

namespace {

// The rule's words: an entry followed by map data is a level. Binary map
// data is a run of the map lumps, holding the five required; UDMF map data
// is TEXTMAP up to the first ENDMAP after it. The entries of a level's map
// data are its own and are no markers; a marker followed by TEXTMAP with no
// ENDMAP after it is no level.
const std::set<std::string> kMapLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                         "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP",
                                         "BEHAVIOR", "SCRIPTS",  "LEAFS",    "LIGHTS",   "MACROS"};
const std::set<std::string> kRequired = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"};

// An entry's name: its bytes up to the first NUL.
std::string NameOf(const std::string& stored) {
  std::string name = stored.substr(0, 8);
  return name.substr(0, name.find('\0'));
}

std::string FormatOf(const std::set<std::string>& lumps) {
  if (lumps.count("BEHAVIOR")) return "hexen";
  if (lumps.count("LEAFS") || lumps.count("LIGHTS") || lumps.count("MACROS")) return "doom64";
  return "doom";
}

}  // namespace

std::vector<ModelLevel> ModelLevels(const std::vector<std::string>& entryNames, bool cutShort) {
  std::vector<std::string> names;
  for (const std::string& stored : entryNames) names.push_back(NameOf(stored));
  const std::size_t count = names.size();
  std::vector<ModelLevel> levels;
  std::size_t marker = 0;
  while (marker < count) {
    const std::size_t after = marker + 1;
    if (after < count && kMapLumps.count(names[after])) {
      std::size_t end = after;
      std::set<std::string> lumps;
      while (end < count && kMapLumps.count(names[end])) lumps.insert(names[end++]);
      if (end == count && cutShort) break;
      if (std::includes(lumps.begin(), lumps.end(), kRequired.begin(), kRequired.end())) {
        levels.push_back({names[marker], FormatOf(lumps), marker, end});
      }
      marker = end;
    } else if (after < count && names[after] == "TEXTMAP") {
      std::size_t endmap = after + 1;
      while (endmap < count && names[endmap] != "ENDMAP") ++endmap;
      if (endmap < count) {
        levels.push_back({names[marker], "udmf", marker, endmap + 1});
        marker = endmap + 1;
      } else if (cutShort) {
        break;
      } else {
        marker = after;
      }
    } else {
      ++marker;
    }
  }
  return levels;
}
