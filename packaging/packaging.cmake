# Installing and packaging: the two programs with their manual pages and
# docs, a Debian package made by CPack (`make package`), and the zip of the
# Windows programs when they have been built.

# The docs go to share/doc/kestrix, whatever the project's display name.
set(CMAKE_INSTALL_DOCDIR share/doc/kestrix CACHE PATH "Documentation (DOCDIR)")
include(GNUInstallDirs)

# The manual pages carry the version of the build.
set(KESTRIX_MAN_DIR ${PROJECT_BINARY_DIR}/man)
include(${PROJECT_SOURCE_DIR}/man/man_pages.cmake)

install(TARGETS kx2w kx1w RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KESTRIX_MAN_DIR}/kx2w.1 ${KESTRIX_MAN_DIR}/kx1w.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its dependencies come from dpkg-shlibdeps; the staging
# tree is given what Debian policy asks first (packaging/debian_staging.cmake).
set(KESTRIX_PACKAGE_MAINTAINER "The Kestrix developers <kestrix@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrix)
set(CPACK_PACKAGE_VENDOR "The Kestrix developers")
set(CPACK_PACKAGE_CONTACT ${KESTRIX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "level finders for DooM, DooM II, Heretic and HeXen WAD files")
set(CPACK_PACKAGE_DESCRIPTION
    "kx2w lists the MAP levels (MAP01 to MAP99) held in a WAD file of DooM II or\n"
    "HeXen, kx1w the ExMy levels (E1M1 to E9M9) of a WAD file of DooM or Heretic.\n"
    "Each reads the file's header and directory only and writes the level names\n"
    "nine to a line under a heading that names the file's kind, IWAD or PWAD.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KESTRIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian_staging.cmake)
set(CPACK_KESTRIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_KESTRIX_STRIP ${CMAKE_STRIP})
set(CPACK_KESTRIX_PROGRAMS kx2w kx1w)
set(CPACK_KESTRIX_BIN_DIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_KESTRIX_MAN_DIR ${CMAKE_INSTALL_MANDIR}/man1)
set(CPACK_KESTRIX_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
include(CPack)

# The Windows zips, kestrix-VERSION-windows-x64.zip and -x86.zip beside the
# Debian package, from the programs that `make windows` leaves in
# build-windows-x86_64/ and build-windows-i686/. For a build that is not
# there this step says so and makes nothing.
set(KESTRIX_WINDOWS_X64_DIR ${PROJECT_SOURCE_DIR}/build-windows-x86_64
    CACHE PATH "Where the 64-bit Windows programs KX2W.EXE and KX1W.EXE are built")
set(KESTRIX_WINDOWS_X86_DIR ${PROJECT_SOURCE_DIR}/build-windows-i686
    CACHE PATH "Where the 32-bit Windows programs KX2W.EXE and KX1W.EXE are built")
find_program(KESTRIX_ZIP zip)
set(zip_commands)
foreach(windows X64 X86)
  string(TOLOWER ${windows} suffix)
  list(APPEND zip_commands COMMAND ${CMAKE_COMMAND}
       -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
       -D WINDOWS_DIR=${KESTRIX_WINDOWS_${windows}_DIR}
       -D ZIP_FILE=${PROJECT_BINARY_DIR}/kestrix-${PROJECT_VERSION}-windows-${suffix}.zip
       -D ZIP=${KESTRIX_ZIP}
       -P ${PROJECT_SOURCE_DIR}/packaging/windows_zip.cmake)
endforeach()
add_custom_target(windows_zip ${zip_commands} VERBATIM)
