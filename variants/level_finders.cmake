# The level finders, one row each (kestrix_level_finder, cmake/programs.cmake):
# the program's name, whose entry is variants/NAME.cc; the level pattern it
# lists (levelfinder/level_name.h); the texts of its Variant record; the texts
# of its manual page (man/level_finder.1.in, in roff); and its example WAD,
# build/examples/DEMO.WAD, as mkwad writes it.

# kx2w: the MAP levels of DooM II and HeXen.
kestrix_level_finder(kx2w
  PATTERN MapNumber
  PROMPT "Wad file Name (for DooM II or HeXen)?"
  HELP_GAMES_LINE "This program reads a WAD file of DooM II & HeXen and"
  COMMAND_NAME KX2
  LEVEL_KIND MAP
  GAME_1 [[DooM\~II]]
  GAME_2 HeXen
  LEVEL_PATTERN [[.B MAP
and two digits,]]
  FIRST_LEVEL MAP01
  LAST_LEVEL MAP99
  NOT_LEVELS [[.B MAP00
is not a level.]]
  IWAD_NAME DOOM2
  # An IWAD of Debian's freedoom package, in /usr/share/games/doom.
  FREE_IWAD freedoom2
  DEMO MAPDEMO
  DEMO_KIND IWAD
  DEMO_DESCRIPTION "an IWAD with twelve MAP levels"
  DEMO_LUMPS PLAYPAL COLORMAP ENDOOM
    --level MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 MAP10 MAP11 MAP12
    --lump TEXTURE1 PNAMES)

# kx1w: the ExMy levels of DooM and Heretic.
kestrix_level_finder(kx1w
  PATTERN EpisodeMission
  PROMPT "Wad file Name (for DooM or Heretic)?"
  HELP_GAMES_LINE "This program reads a WAD file of DooM & Heretic and"
  COMMAND_NAME KX1
  LEVEL_KIND ExMy
  GAME_1 DooM
  GAME_2 Heretic
  LEVEL_PATTERN [[.B E
and a digit from 1 to 9,
.B M
and a digit from 1 to 9,]]
  FIRST_LEVEL E1M1
  LAST_LEVEL E9M9
  NOT_LEVELS [[.B E0M1
and
.B E1M0
are not levels.]]
  IWAD_NAME DOOM
  FREE_IWAD freedoom1
  DEMO EPIDEMO
  DEMO_KIND PWAD
  DEMO_DESCRIPTION "a PWAD with eleven ExMy levels"
  DEMO_LUMPS
    --level E1M1 E1M2 E1M3 E1M4 E1M5 E1M6 E1M7 E1M8 E1M9 E2M1 E2M2
    --lump DEMO1)
