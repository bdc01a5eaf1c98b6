# The manual pages kx2w.1 and kx1w.1, both written from the one template
# man/level_finder.1.in into KESTRIX_MAN_DIR: the build fills in the version
# and each program's own texts below, and the page's mentions of the other
# program from that program's texts.

# kx2w: the MAP levels of DooM II and HeXen.
set(kx2w_LEVEL_KIND MAP)
set(kx2w_GAME_1 [[DooM\~II]])
set(kx2w_GAME_2 HeXen)
set(kx2w_LEVEL_PATTERN [[.B MAP
and two digits,]])
set(kx2w_FIRST_LEVEL MAP01)
set(kx2w_LAST_LEVEL MAP99)
set(kx2w_NOT_LEVELS [[.B MAP00
is not a level.]])
set(kx2w_IWAD_NAME DOOM2)
# An IWAD of Debian's freedoom package, in /usr/share/games/doom.
set(kx2w_FREE_IWAD freedoom2)
set(kx2w_PROMPT "Wad file Name (for DooM II or HeXen)?")
set(kx2w_HELP_GAMES_LINE "This program reads a WAD file of DooM II & HeXen and")
set(kx2w_COMMAND KX2)
set(kx2w_DEMO MAPDEMO)
set(kx2w_DEMO_DESCRIPTION "an IWAD with twelve MAP levels")
set(kx2w_DEMO_LISTING [[The following level(s) were found in this IWAD wad:
    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 \&
    MAP10 MAP11 MAP12 \&]])

# kx1w: the ExMy levels of DooM and Heretic.
set(kx1w_LEVEL_KIND ExMy)
set(kx1w_GAME_1 DooM)
set(kx1w_GAME_2 Heretic)
set(kx1w_LEVEL_PATTERN [[.B E
and a digit from 1 to 9,
.B M
and a digit from 1 to 9,]])
set(kx1w_FIRST_LEVEL E1M1)
set(kx1w_LAST_LEVEL E9M9)
set(kx1w_NOT_LEVELS [[.B E0M1
and
.B E1M0
are not levels.]])
set(kx1w_IWAD_NAME DOOM)
set(kx1w_FREE_IWAD freedoom1)
set(kx1w_PROMPT "Wad file Name (for DooM or Heretic)?")
set(kx1w_HELP_GAMES_LINE "This program reads a WAD file of DooM & Heretic and")
set(kx1w_COMMAND KX1)
set(kx1w_DEMO EPIDEMO)
set(kx1w_DEMO_DESCRIPTION "a PWAD with eleven ExMy levels")
set(kx1w_DEMO_LISTING [[The following level(s) were found in this PWAD wad:
    E1M1 E1M2 E1M3 E1M4 E1M5 E1M6 E1M7 E1M8 E1M9 \&
    E2M1 E2M2 \&]])

# Writes the page of program, naming other as the program for the other games.
function(kestrix_man_page program other)
  set(PROGRAM ${program})
  string(TOUPPER ${program} PAGE_TITLE)
  set(OTHER_PROGRAM ${other})
  foreach(text LEVEL_KIND GAME_1 GAME_2 LEVEL_PATTERN FIRST_LEVEL LAST_LEVEL NOT_LEVELS
               IWAD_NAME FREE_IWAD PROMPT HELP_GAMES_LINE COMMAND DEMO DEMO_DESCRIPTION DEMO_LISTING)
    set(${text} "${${program}_${text}}")
    set(OTHER_${text} "${${other}_${text}}")
  endforeach()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/level_finder.1.in
                 ${KESTRIX_MAN_DIR}/${program}.1 @ONLY)
endfunction()

kestrix_man_page(kx2w kx1w)
kestrix_man_page(kx1w kx2w)
