// What differs between the two level finders, fixed when each is built.
#ifndef KESTRIX_LEVELFINDER_VARIANT_H_
#define KESTRIX_LEVELFINDER_VARIANT_H_

#include <string_view>

// The shape of the names of a game's levels.
enum class LevelPattern {
  MapNumber,       // MAP01 to MAP99: DooM II and HeXen.
  EpisodeMission,  // E1M1 to E9M9: DooM and Heretic.
};

// The constant record of one program: its level names and its own texts.
struct Variant {
  LevelPattern levelPattern;
  std::string_view prompt;         // Asks for the WAD name when none was given.
  std::string_view helpGamesLine;  // The help screen's line naming the games served.
  std::string_view commandName;    // The command named in the help screen's usage lines.
};

#endif  // KESTRIX_LEVELFINDER_VARIANT_H_
