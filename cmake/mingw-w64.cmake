# Cross-compiles the Windows programs with Debian's mingw-w64, for the target
# KESTRIX_MINGW_TARGET: x86_64-w64-mingw32 (64-bit Windows, the default) or
# i686-w64-mingw32 (32-bit Windows), as g++-mingw-w64-x86-64 and
# g++-mingw-w64-i686 install them.
set(KESTRIX_MINGW_TARGET x86_64-w64-mingw32 CACHE STRING
    "mingw-w64 target: x86_64-w64-mingw32 or i686-w64-mingw32")
set_property(CACHE KESTRIX_MINGW_TARGET PROPERTY STRINGS x86_64-w64-mingw32 i686-w64-mingw32)
if(NOT KESTRIX_MINGW_TARGET MATCHES "^(x86_64|i686)-w64-mingw32$")
  message(FATAL_ERROR "KESTRIX_MINGW_TARGET is ${KESTRIX_MINGW_TARGET}, "
                      "not x86_64-w64-mingw32 or i686-w64-mingw32")
endif()
# The checks that CMake compiles read this file again and need the target too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTRIX_MINGW_TARGET)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_MATCH_1})
# The posix variant of the compilers: its C++ library has std::thread (that
# of the win32 variant, with GCC 12, has none), which kestrix's jobs run on.
# Linked statically, its threads need no DLL beyond the system's.
set(CMAKE_C_COMPILER ${KESTRIX_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRIX_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRIX_MINGW_TARGET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRIX_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
