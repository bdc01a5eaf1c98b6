// The picture of the programs' icon, drawn in code: a level's automap (red
// walls on black) under a magnifying glass. The .ico file of the Windows
// build is written from it by mkicon.
#ifndef KESTRIX_TOOLS_ICON_PICTURE_H_
#define KESTRIX_TOOLS_ICON_PICTURE_H_

#include <string>

inline constexpr int kIconSize = 32;

// A whole .ico file: one 32 by 32 image of 24-bit colour, fully opaque.
std::string IconFileBytes();

#endif  // KESTRIX_TOOLS_ICON_PICTURE_H_
