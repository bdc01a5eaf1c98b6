// KX1W: the level finder for WAD files of DooM and Heretic.
#include "levelfinder/run_level_finder.h"
#include "levelfinder/variant.h"
#include "platform/platform.h"

namespace {

constexpr Variant kDoom1Variant{
    LevelPattern::EpisodeMission,
    "Wad file Name (for DooM or Heretic)?",
    "This program reads a WAD file of DooM & Heretic and",
    "KX1",
};

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  EndRun(RunLevelFinder(kDoom1Variant));
}
