# Shared by the toolchain files of the Linux builds for other architectures
# (cmake/linux-ARCH.cmake): Debian's cross compiler for KESTRIX_CROSS_TARGET,
# its libraries in /usr/KESTRIX_CROSS_TARGET, and qemu-user-static
# (KESTRIX_QEMU) to run what the build makes: the tests, and the programs
# they start.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${KESTRIX_CROSS_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${KESTRIX_CROSS_TARGET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRIX_CROSS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(KESTRIX_QEMU_PATH ${KESTRIX_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRIX_QEMU_PATH} -L /usr/${KESTRIX_CROSS_TARGET})
# Debian's multiarch packages of the target's libraries (zlib1g-dev:armhf,
# say) put them in /usr/lib/KESTRIX_CROSS_TARGET and their headers in
# /usr/include: found there too (the host's own multiarch folder is not
# searched).
set(CMAKE_LIBRARY_ARCHITECTURE ${KESTRIX_CROSS_TARGET})
list(APPEND CMAKE_FIND_ROOT_PATH /)
