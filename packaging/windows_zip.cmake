# Makes the zip of the Windows programs: KX2W.EXE, KX1W.EXE, README.TXT with
# CR LF line ends, and LICENSE. Run as cmake -P with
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
file(COPY_FILE ${SOURCE_DIR}/LICENSE ${staging}/LICENSE)

# Notepad and the console of old Windows want CR LF.
file(READ ${SOURCE_DIR}/docs/README-windows.txt readme)
string(REPLACE "\r\n" "\n" readme "${readme}")
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${staging}/README.TXT "${readme}")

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
