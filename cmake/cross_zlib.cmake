# zlib for a Linux build for another architecture (cmake/linux-cross.cmake):
# Debian's zlib1g-dev of the target, found exactly and linked statically, as
# ZLIB::ZLIB. Its libz.a is /usr/lib/TRIPLET/libz.a, its zlib.h and zconf.h
# stand in /usr/include (or zconf.h in /usr/include/TRIPLET) when multiarch
# installed it; where multiarch cannot, .ci/packages.sh unpacks the package
# into KESTRIX_UNPACKED_PACKAGES/zlib1g-dev-ARCH, the same paths below it.
# The build machine's /usr/include is never an include folder of the build:
# the two headers are linked into a folder of the build tree that holds only
# them.
set(KESTRIX_UNPACKED_PACKAGES /usr/local/lib/kestrix CACHE PATH
    "Where .ci/packages.sh unpacks the packages that multiarch cannot install")

set(triplet ${KESTRIX_CROSS_TARGET})
set(zlibUsr "")
foreach(usr /usr ${KESTRIX_UNPACKED_PACKAGES}/zlib1g-dev-${KESTRIX_CROSS_DEBIAN_ARCH}/usr)
  if(EXISTS ${usr}/lib/${triplet}/libz.a AND EXISTS ${usr}/include/zlib.h)
    set(zlibUsr ${usr})
    break()
  endif()
endforeach()
if(NOT zlibUsr)
  message(FATAL_ERROR "no zlib for ${triplet}: run .ci/packages.sh cross-libraries as root "
                      "(zlib1g-dev:${KESTRIX_CROSS_DEBIAN_ARCH}, docs/building.md)")
endif()
message(STATUS "zlib for ${triplet}: ${zlibUsr}/lib/${triplet}/libz.a")

set(zlibInclude ${CMAKE_BINARY_DIR}/zlib-include)
file(MAKE_DIRECTORY ${zlibInclude})
foreach(header zlib.h zconf.h)
  set(found ${zlibUsr}/include/${triplet}/${header})
  if(NOT EXISTS ${found})
    set(found ${zlibUsr}/include/${header})
  endif()
  file(CREATE_LINK ${found} ${zlibInclude}/${header} SYMBOLIC)
endforeach()
add_library(ZLIB::ZLIB STATIC IMPORTED GLOBAL)
set_target_properties(ZLIB::ZLIB PROPERTIES
  IMPORTED_LOCATION ${zlibUsr}/lib/${triplet}/libz.a
  INTERFACE_INCLUDE_DIRECTORIES ${zlibInclude})
