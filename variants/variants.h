// The constant records of the two level finders, kx2w and kx1w: what each
// program's main runs with, and what the fuzz target runs both with.
#ifndef KESTRIX_VARIANTS_VARIANTS_H_
#define KESTRIX_VARIANTS_VARIANTS_H_

#include "levelfinder/variant.h"

// KX2W: the MAP levels of DooM II and HeXen.
inline constexpr Variant kKx2wVariant{
    LevelPattern::MapNumber,
    "Wad file Name (for DooM II or HeXen)?",
    "This program reads a WAD file of DooM II & HeXen and",
    "KX2",
};

// KX1W: the ExMy levels of DooM and Heretic.
inline constexpr Variant kKx1wVariant{
    LevelPattern::EpisodeMission,
    "Wad file Name (for DooM or Heretic)?",
    "This program reads a WAD file of DooM & Heretic and",
    "KX1",
};

#endif  // KESTRIX_VARIANTS_VARIANTS_H_
