# The table of programs. Every program that is installed (into bin/, the
# Debian package, the Linux archives and the Windows zips, with its manual
# page) stands in one list, kestrix_installed_programs(); the level finders
# besides stand in their own table, one row each (variants/level_finders.cmake),
# from which the build makes their Variant records, entries, manual pages and
# example WADs. Whatever lists programs (the install, the packages, the zips,
# the release and their tests) takes these lists; a program is added to them
# before packaging/packaging.cmake and tests/ are read.

# Adds target to the installed programs, with its manual page (a file of the
# build or of the source) and what its Windows program is to `file`: GUI (a
# window of its own) or console. Its Windows program is TARGET.EXE in upper
# case.
function(kestrix_installed_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAN_PAGE;WINDOWS_SUBSYSTEM" "")
  if(NOT arg_MAN_PAGE OR NOT arg_WINDOWS_SUBSYSTEM MATCHES "^(GUI|console)$")
    message(FATAL_ERROR "kestrix_installed_program(${target}) needs MAN_PAGE and "
                        "WINDOWS_SUBSYSTEM GUI or console")
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTRIX_INSTALLED_PROGRAMS ${target})
  set_property(GLOBAL PROPERTY KESTRIX_MAN_PAGE_${target} ${arg_MAN_PAGE})
  set_property(GLOBAL PROPERTY KESTRIX_WINDOWS_SUBSYSTEM_${target} ${arg_WINDOWS_SUBSYSTEM})
endfunction()

# The installed programs, in the order they were added, into out.
function(kestrix_installed_programs out)
  get_property(programs GLOBAL PROPERTY KESTRIX_INSTALLED_PROGRAMS)
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# The manual page of the installed program, into out.
function(kestrix_man_page_of program out)
  get_property(page GLOBAL PROPERTY KESTRIX_MAN_PAGE_${program})
  set(${out} ${page} PARENT_SCOPE)
endfunction()

# What `file` says the installed program's Windows program is, GUI or
# console, into out.
function(kestrix_windows_subsystem_of program out)
  get_property(subsystem GLOBAL PROPERTY KESTRIX_WINDOWS_SUBSYSTEM_${program})
  set(${out} ${subsystem} PARENT_SCOPE)
endfunction()

# The name of a program's Windows program, KX2W.EXE for kx2w, into out.
function(kestrix_windows_name program out)
  string(TOUPPER ${program}.EXE name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The names of the Windows programs of the installed ones, into out.
function(kestrix_windows_programs out)
  kestrix_installed_programs(programs)
  set(names)
  foreach(program IN LISTS programs)
    kestrix_windows_name(${program} name)
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The fields of a level finder's row: its level pattern (a LevelPattern of
# levelfinder/variant.h), the texts of its Variant record, those of its
# manual page, and its example WAD.
set(KESTRIX_LEVEL_FINDER_FIELDS
  PATTERN PROMPT HELP_GAMES_LINE COMMAND_NAME
  LEVEL_KIND GAME_1 GAME_2 LEVEL_PATTERN FIRST_LEVEL LAST_LEVEL NOT_LEVELS IWAD_NAME FREE_IWAD
  DEMO DEMO_KIND DEMO_DESCRIPTION)

# One row of the table of level finders: the program name, built from its
# entry file variants/NAME.cc, with the fields above and DEMO_LUMPS, the
# lumps of its example WAD as mkwad takes them (after --level each name is a
# level's marker).
function(kestrix_level_finder name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "${KESTRIX_LEVEL_FINDER_FIELDS}" "DEMO_LUMPS")
  foreach(field IN LISTS KESTRIX_LEVEL_FINDER_FIELDS ITEMS DEMO_LUMPS)
    if(NOT DEFINED arg_${field})
      message(FATAL_ERROR "the level finder ${name} has no ${field}")
    endif()
    set_property(GLOBAL PROPERTY KESTRIX_${name}_${field} "${arg_${field}}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KESTRIX_LEVEL_FINDERS ${name})
endfunction()

# The level finders, in the table's order, into out.
function(kestrix_level_finders out)
  get_property(programs GLOBAL PROPERTY KESTRIX_LEVEL_FINDERS)
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# The field of the level finder's row, into out.
function(kestrix_level_finder_field program field out)
  get_property(value GLOBAL PROPERTY KESTRIX_${program}_${field})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The level markers of the level finder's example WAD, in directory order, into out.
function(kestrix_demo_levels program out)
  kestrix_level_finder_field(${program} DEMO_LUMPS lumps)
  set(levels)
  set(inLevels FALSE)
  foreach(lump IN LISTS lumps)
    if(lump STREQUAL "--level")
      set(inLevels TRUE)
    elseif(lump STREQUAL "--lump")
      set(inLevels FALSE)
    elseif(inLevels)
      list(APPEND levels ${lump})
    endif()
  endforeach()
  set(${out} ${levels} PARENT_SCOPE)
endfunction()

# What the level finder writes for its example WAD, each line ended by
# lineEnd (nothing after the last line when lastLineEnd is FALSE), each line of
# names by nameLineEnd before it: the heading, then the names nine to a line.
function(kestrix_demo_listing program lineEnd nameLineEnd lastLineEnd out)
  kestrix_level_finder_field(${program} DEMO_KIND kind)
  kestrix_demo_levels(${program} levels)
  set(lines "The following level(s) were found in this ${kind} wad:")
  set(line "")
  set(column 0)
  foreach(level IN LISTS levels)
    if(column EQUAL 9)
      list(APPEND lines "    ${line}${nameLineEnd}")
      set(line "")
      set(column 0)
    endif()
    string(APPEND line "${level} ")
    math(EXPR column "${column} + 1")
  endforeach()
  if(NOT line STREQUAL "")
    list(APPEND lines "    ${line}${nameLineEnd}")
  endif()
  list(JOIN lines "${lineEnd}" listing)
  if(lastLineEnd)
    string(APPEND listing "${lineEnd}")
  endif()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

# The text as a C++ string literal, into out.
function(kestrix_cxx_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The name of the level finder's Variant record: kKx2wVariant for kx2w.
function(kestrix_variant_name program out)
  string(SUBSTRING ${program} 0 1 first)
  string(SUBSTRING ${program} 1 -1 rest)
  string(TOUPPER ${first} first)
  set(${out} k${first}${rest}Variant PARENT_SCOPE)
endfunction()

# Writes file, variants/variants.h, with every level finder's Variant record
# and the list of them all.
function(kestrix_write_variants_header file)
  kestrix_level_finders(programs)
  set(records "")
  set(list "")
  foreach(program IN LISTS programs)
    kestrix_variant_name(${program} record)
    set(fields "")
    foreach(field PATTERN PROMPT HELP_GAMES_LINE COMMAND_NAME)
      kestrix_level_finder_field(${program} ${field} value)
      if(field STREQUAL "PATTERN")
        set(value "LevelPattern::${value}")
      else()
        kestrix_cxx_string("${value}" value)
      endif()
      string(APPEND fields "    ${value},\n")
    endforeach()
    string(APPEND records "// ${program}.\ninline constexpr Variant ${record}{\n${fields}};\n\n")
    string(APPEND list "    {\"${program}\", ${record}},\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT [[
// The constant records of the level finders, written by the build from their
// table, variants/level_finders.cmake: what each program's main runs with,
// and what the fuzz target and the tests take them from.
#ifndef KESTRIX_VARIANTS_VARIANTS_H_
#define KESTRIX_VARIANTS_VARIANTS_H_

#include <string_view>

#include "levelfinder/variant.h"

@records@// A level finder: its program's name and its record.
struct LevelFinder {
  std::string_view name;
  const Variant& variant;
};

// Every level finder, in the table's order.
inline constexpr LevelFinder kLevelFinders[] = {
@list@};

#endif  // KESTRIX_VARIANTS_VARIANTS_H_
]] @ONLY)
endfunction()
