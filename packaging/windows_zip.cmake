# Makes the zip of the Windows programs: the programs, README.TXT and
# LICENSE, the two texts with CR LF line ends. Run as cmake -P with
#   SOURCE_DIR   the source tree (docs/README-windows.txt, LICENSE),
#   WINDOWS_DIR  where the programs were built,
#   PROGRAMS     their names, separated by commas (KX2W.EXE,KX1W.EXE),
#   ZIP_FILE     the zip to write,
#   ZIP          Info-ZIP's zip.
# When the programs are not there it says so and writes nothing. The same
# files give the same bytes: the members in a fixed order with fixed modes,
# no owners or extra times (zip -X), and, when SOURCE_DATE_EPOCH is set, that
# time as every member's time.
foreach(setting SOURCE_DIR WINDOWS_DIR PROGRAMS ZIP_FILE ZIP)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "windows_zip.cmake needs -D ${setting}=...")
  endif()
endforeach()

string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program ${programs})
  if(NOT EXISTS ${WINDOWS_DIR}/${program})
    message(STATUS "Windows zip skipped: ${WINDOWS_DIR}/${program} is not built "
                   "(make windows builds it)")
    return()
  endif()
endforeach()
if(NOT ZIP)
  message(FATAL_ERROR "zip is not installed (apt-get install zip)")
endif()

set(staging ${ZIP_FILE}.files)
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${staging})
foreach(program ${programs})
  file(COPY_FILE ${WINDOWS_DIR}/${program} ${staging}/${program})
  file(CHMOD ${staging}/${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
             GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

# Notepad and the console of old Windows want CR LF.
foreach(text "docs/README-windows.txt;README.TXT" "LICENSE;LICENSE")
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${SOURCE_DIR}/${from} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${staging}/${to} "${content}")
  file(CHMOD ${staging}/${to} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

set(members ${programs} README.TXT LICENSE)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${members}
                  WORKING_DIRECTORY ${staging} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "touch -d @$ENV{SOURCE_DATE_EPOCH} failed: ${result}")
  endif()
endif()
file(REMOVE ${ZIP_FILE})
# zip stores the members' times as local times: UTC here.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${ZIP} -X -D -q -9 ${ZIP_FILE} ${members}
  WORKING_DIRECTORY ${staging}
  RESULT_VARIABLE result)
file(REMOVE_RECURSE ${staging})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "writing ${ZIP_FILE} failed: ${result}")
endif()
message(STATUS "Windows zip: ${ZIP_FILE}")
