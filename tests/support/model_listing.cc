// model_listing WAD [--episodes]: writes what the model says kx2w (or, with
// --episodes, kx1w) writes on standard output for the WAD file, for the
// benchmark to check the programs' output against.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/report_model.h"
#include "tools/file_bytes.h"

int main(int argc, char** argv) {
  if (argc < 2 || (argc == 3 && std::strcmp(argv[2], "--episodes") != 0) || argc > 3) {
    std::fprintf(stderr, "usage: model_listing WAD [--episodes]\n");
    return 2;
  }
  const LevelPattern levelPattern =
      argc == 2 ? LevelPattern::MapNumber : LevelPattern::EpisodeMission;
  const std::string output = ModelListing(argv[1], ReadFileBytes(argv[1]), levelPattern).output;
  return std::fwrite(output.data(), 1, output.size(), stdout) == output.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
