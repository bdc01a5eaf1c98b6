// mkwad: writes a WAD file whose directory holds the lumps named.
//
//   mkwad OUTPUT IWAD|PWAD [--level|--lump] NAME...
//
// After --level each name is a level marker, followed in the directory by
// the map lumps of a level; --lump turns that off again.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/wad_builder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkwad OUTPUT IWAD|PWAD [--level|--lump] NAME...\n");
    return 2;
  }
  std::vector<std::string> names;
  bool levels = false;
  for (int i = 3; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--level") {
      levels = true;
    } else if (argument == "--lump") {
      levels = false;
    } else if (levels) {
      for (std::string& name : LevelLumps(argument)) names.push_back(std::move(name));
    } else {
      names.emplace_back(argument);
    }
  }
  if (!WriteFileBytes(argv[1], WadBytes(argv[2], names))) {
    std::fprintf(stderr, "mkwad: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
