# Run by CPack on the staging tree of the Debian package before it is packed,
# to give it what Debian policy asks of a package: the programs stripped as
# dh_strip strips them (no symbols, no .comment); the manual pages, the
# changelog and the README compressed with gzip -9n as dh_compress does (the
# same bytes from the same text); the licence as the one machine-readable
# copyright file (DEP-5) in place of LICENSE; and modes that do not depend on
# the umask.
set(prefix ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docs ${prefix}/${CPACK_KESTRIX_DOC_DIR})

# Runs a command, stopping the packaging when it fails.
function(kestrix_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed: ${result}")
  endif()
endfunction()

foreach(program ${CPACK_KESTRIX_PROGRAMS})
  kestrix_run(${CPACK_KESTRIX_STRIP} --remove-section=.comment --remove-section=.note
              --strip-unneeded ${prefix}/${CPACK_KESTRIX_BIN_DIR}/${program})
endforeach()

file(GLOB pages ${prefix}/${CPACK_KESTRIX_MAN_DIR}/*.1)
if(NOT pages)
  message(FATAL_ERROR "no manual pages in ${prefix}/${CPACK_KESTRIX_MAN_DIR}")
endif()
file(COPY_FILE ${CPACK_KESTRIX_SOURCE_DIR}/packaging/changelog ${docs}/changelog)
foreach(file ${pages} ${docs}/changelog ${docs}/README.md)
  kestrix_run(gzip -9nf ${file})
endforeach()

# The copyright file: the holder from LICENSE's copyright line, and the
# licence's text, each line indented by a space and an empty line as " .".
file(READ ${docs}/LICENSE license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "no copyright line in ${docs}/LICENSE")
endif()
set(holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\nPermission is" "Permission is" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " license "${license}")
file(WRITE ${docs}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Kestrix\n"
     "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "\n"
     "License: Expat\n"
     " ${license}\n")
file(REMOVE ${docs}/LICENSE)

file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
foreach(program ${CPACK_KESTRIX_PROGRAMS})
  file(CHMOD ${prefix}/${CPACK_KESTRIX_BIN_DIR}/${program}
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
endforeach()
