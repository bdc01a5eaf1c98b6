// model_listing WAD [PROGRAM]: writes what the model says the level finder
// PROGRAM (kx2w when none is named) writes on standard output for the WAD
// file, for the benchmark to check the programs' output against.
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/report_model.h"
#include "tools/file_bytes.h"
#include "variants/variants.h"

int main(int argc, char** argv) {
  const std::string_view program = argc == 3 ? argv[2] : "kx2w";
  const LevelFinder* finder = nullptr;
  for (const LevelFinder& each : kLevelFinders) {
    if (each.name == program) finder = &each;
  }
  if (argc < 2 || argc > 3 || finder == nullptr) {
    std::fprintf(stderr, "usage: model_listing WAD [PROGRAM], PROGRAM a level finder\n");
    return 2;
  }
  const std::string output =
      ModelListing(argv[1], ReadFileBytes(argv[1]), finder->variant.levelPattern).output;
  return std::fwrite(output.data(), 1, output.size(), stdout) == output.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
