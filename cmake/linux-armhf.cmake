# Builds for Linux on 32-bit ARM with hardware floating point (ARMv7), with Debian's
# g++-arm-linux-gnueabihf, and runs the tests under qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(KESTRIX_CROSS_TARGET arm-linux-gnueabihf)
set(KESTRIX_QEMU qemu-arm-static)
set(KESTRIX_CROSS_LOADER ld-linux-armhf.so.3)
set(KESTRIX_CROSS_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
