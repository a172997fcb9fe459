# Run by CPack on its staging tree, after the install and before the package is made.
find_program(GZIP gzip REQUIRED)
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${root}/${CPACK_VELMORE_MAN_PAGE})
  message(FATAL_ERROR "no manual page in the staging tree ${root}")
endif()
execute_process(COMMAND ${GZIP} -9nf ${root}/${CPACK_VELMORE_MAN_PAGE} COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CPACK_VELMORE_CHANGELOG} ${root}/${CPACK_VELMORE_DOC_DIR}/changelog COPYONLY)
execute_process(COMMAND ${GZIP} -9nf ${root}/${CPACK_VELMORE_DOC_DIR}/changelog
                COMMAND_ERROR_IS_FATAL ANY)
