# Run by CPack on the staging tree of the Debian package before it is packed:
# the manual pages are compressed as Debian wants them (gzip -9n, so that the
# same pages give the same bytes) and the licence becomes the copyright file.
set(prefix ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

file(GLOB pages ${prefix}/${CPACK_KESTRIX_MAN_DIR}/*.1)
if(NOT pages)
  message(FATAL_ERROR "no manual pages in ${prefix}/${CPACK_KESTRIX_MAN_DIR}")
endif()
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${result}")
  endif()
endforeach()

set(docs ${prefix}/${CPACK_KESTRIX_DOC_DIR})
file(COPY_FILE ${docs}/LICENSE ${docs}/copyright)
