# Builds for Linux on 64-bit big-endian IBM Z, with Debian's
# g++-s390x-linux-gnu, and runs the tests under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KESTRIX_CROSS_TARGET s390x-linux-gnu)
set(KESTRIX_QEMU qemu-s390x-static)
set(KESTRIX_CROSS_LOADER ld64.so.1)
set(KESTRIX_CROSS_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
