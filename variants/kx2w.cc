// KX2W: the level finder for WAD files of DooM II and HeXen.
#include "levelfinder/run_level_finder.h"
#include "levelfinder/variant.h"
#include "platform/platform.h"

namespace {

constexpr Variant kDoom2Variant{
    LevelPattern::MapNumber,
    "Wad file Name (for DooM II or HeXen)?",
    "This program reads a WAD file of DooM II & HeXen and",
    "KX2",
};

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  EndRun(RunLevelFinder(kDoom2Variant));
}
