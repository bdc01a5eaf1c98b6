# Prints why each skipped test of CTest's last run skipped, from its log:
#   cmake -D LOG=BUILD/Testing/Temporary/LastTest.log -P tests/skip_reasons.cmake
# GoogleTest writes a skip as "FILE:LINE: Skipped", the message on the lines
# after it, then "[  SKIPPED ] NAME".
if(NOT EXISTS "${LOG}")
  return()
endif()
file(STRINGS "${LOG}" lines)
set(report "")
set(inSkip FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES ": Skipped$")
    set(inSkip TRUE)
    set(reason "")
  elseif(inSkip AND line MATCHES "^\\[  SKIPPED \\] ([^ ]+)")
    string(APPEND report "  ${CMAKE_MATCH_1}: ${reason}\n")
    set(inSkip FALSE)
  elseif(inSkip)
    string(STRIP "${reason} ${line}" reason)
  endif()
endforeach()
if(report)
  message(NOTICE "Skipped, and why:\n${report}")
endif()
