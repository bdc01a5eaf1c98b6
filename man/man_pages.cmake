# The manual pages of the level finders, each written from the one template
# man/level_finder.1.in into KESTRIX_MAN_DIR/PROGRAM.1: the build fills in the
# version, the program's own texts from its row of the table
# (variants/level_finders.cmake), and its mentions of the other level finders
# from theirs.

# Writes the page of the level finder program.
function(kestrix_level_finder_man_page program)
  set(PROGRAM ${program})
  string(TOUPPER ${program} PAGE_TITLE)
  foreach(field IN LISTS KESTRIX_LEVEL_FINDER_FIELDS)
    kestrix_level_finder_field(${program} ${field} ${field})
  endforeach()
  set(COMMAND ${COMMAND_NAME})
  # Each line of names ends with a space, which \& keeps.
  kestrix_demo_listing(${program} "\n" [[\&]] FALSE DEMO_LISTING)
  # Where the description sends the levels of the other games, and the
  # example WAD of the first other level finder of another pattern, which
  # holds none of this one's levels.
  kestrix_level_finders(others)
  list(REMOVE_ITEM others ${program})
  set(otherPattern "")
  foreach(other IN LISTS others)
    kestrix_level_finder_field(${other} PATTERN pattern)
    if(NOT "${pattern}" STREQUAL "${PATTERN}" AND otherPattern STREQUAL "")
      set(otherPattern ${other})
    endif()
  endforeach()
  if(otherPattern STREQUAL "")
    message(FATAL_ERROR "the manual page of ${program} shows a level finder of another pattern")
  endif()
  set(OTHER_LEVEL_FINDERS "")
  set(SEE_ALSO_LEVEL_FINDERS "")
  foreach(other IN LISTS others)
    foreach(field GAME_1 GAME_2 FIRST_LEVEL)
      kestrix_level_finder_field(${other} ${field} ${field}_OF_OTHER)
    endforeach()
    if(NOT OTHER_LEVEL_FINDERS STREQUAL "")
      string(APPEND OTHER_LEVEL_FINDERS "\n")
      string(APPEND SEE_ALSO_LEVEL_FINDERS "\n")
    endif()
    string(APPEND OTHER_LEVEL_FINDERS "Levels of ${GAME_1_OF_OTHER} and ${GAME_2_OF_OTHER}\n"
           "(${FIRST_LEVEL_OF_OTHER} and the like) are listed by\n.BR ${other} (1).")
    string(APPEND SEE_ALSO_LEVEL_FINDERS ".BR ${other} (1),")
  endforeach()
  foreach(field GAME_1 GAME_2 DEMO)
    kestrix_level_finder_field(${otherPattern} ${field} OTHER_${field})
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/man/level_finder.1.in ${KESTRIX_MAN_DIR}/${program}.1 @ONLY)
endfunction()
