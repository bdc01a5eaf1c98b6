# Makes the zip of the Windows programs: KX2W.EXE, KX1W.EXE, README.TXT and
# LICENSE, the two texts with CR LF line ends. Run as cmake -P with
#   SOURCE_DIR   the source tree (docs/README-windows.txt, LICENSE),
#   WINDOWS_DIR  where KX2W.EXE and KX1W.EXE were built,
#   ZIP_FILE     the zip to write.
# When the programs are not there it says so and writes nothing.
foreach(setting SOURCE_DIR WINDOWS_DIR ZIP_FILE)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "windows_zip.cmake needs -D ${setting}=...")
  endif()
endforeach()

set(programs KX2W.EXE KX1W.EXE)
foreach(program ${programs})
  if(NOT EXISTS ${WINDOWS_DIR}/${program})
    message(STATUS "Windows zip skipped: ${WINDOWS_DIR}/${program} is not built "
                   "(make windows builds it)")
    return()
  endif()
endforeach()

set(staging ${ZIP_FILE}.files)
file(REMOVE_RECURSE ${staging})
file(MAKE_DIRECTORY ${staging})
foreach(program ${programs})
  file(COPY_FILE ${WINDOWS_DIR}/${program} ${staging}/${program})
endforeach()

# Notepad and the console of old Windows want CR LF.
foreach(text "docs/README-windows.txt;README.TXT" "LICENSE;LICENSE")
  list(GET text 0 from)
  list(GET text 1 to)
  file(READ ${SOURCE_DIR}/${from} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${staging}/${to} "${content}")
endforeach()

file(REMOVE ${ZIP_FILE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP_FILE} --format=zip ${programs} README.TXT LICENSE
  WORKING_DIRECTORY ${staging}
  RESULT_VARIABLE result)
file(REMOVE_RECURSE ${staging})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "writing ${ZIP_FILE} failed: ${result}")
endif()
message(STATUS "Windows zip: ${ZIP_FILE}")
