# Prints why each skipped test of CTest's last run in a preset's folder
# skipped, from its log:
#   cmake -D PRESET=release -P tests/skip_reasons.cmake
# GoogleTest writes a skip as "FILE:LINE: Skipped", the message on the lines
# after it, then "[  SKIPPED ] NAME"; the Windows tests write "SKIP: MESSAGE"
# (tests/windows/wine.sh), under the test's name in the log.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -D PRESET=${PRESET}
                        -P ${CMAKE_CURRENT_LIST_DIR}/../cmake/preset_folder.cmake
                OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(LOG ${folder}/Testing/Temporary/LastTest.log)
if(NOT EXISTS "${LOG}")
  return()
endif()
file(STRINGS "${LOG}" lines)
set(report "")
set(inSkip FALSE)
# The Windows tests' reasons, each with the tests it skipped, in order.
set(scriptReasons)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9]+/[0-9]+ Testing: (.+)$")
    set(test ${CMAKE_MATCH_1})
  elseif(line MATCHES ": Skipped$")
    set(inSkip TRUE)
    set(reason "")
  elseif(inSkip AND line MATCHES "^\\[  SKIPPED \\] ([^ ]+)")
    string(APPEND report "  ${CMAKE_MATCH_1}: ${reason}\n")
    set(inSkip FALSE)
  elseif(inSkip)
    string(STRIP "${reason} ${line}" reason)
  elseif(line MATCHES "^SKIP: (.+)$")
    string(MD5 key "${CMAKE_MATCH_1}")
    if(NOT key IN_LIST scriptReasons)
      list(APPEND scriptReasons ${key})
      set(reason_${key} "${CMAKE_MATCH_1}")
    endif()
    list(APPEND tests_${key} ${test})
  endif()
endforeach()
# Tests skipped for one reason share a line.
foreach(key IN LISTS scriptReasons)
  list(LENGTH tests_${key} count)
  list(GET tests_${key} 0 first)
  if(count GREATER 1)
    math(EXPR others "${count} - 1")
    set(first "${first} and ${others} more")
  endif()
  string(APPEND report "  ${first}: ${reason_${key}}\n")
endforeach()
if(report)
  message(NOTICE "Skipped, and why:\n${report}")
endif()
