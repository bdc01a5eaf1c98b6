# Builds for Linux on 64-bit ARM, with Debian's
# g++-aarch64-linux-gnu, and runs the tests under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KESTRIX_CROSS_TARGET aarch64-linux-gnu)
set(KESTRIX_QEMU qemu-aarch64-static)
set(KESTRIX_CROSS_LOADER ld-linux-aarch64.so.1)
set(KESTRIX_CROSS_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
