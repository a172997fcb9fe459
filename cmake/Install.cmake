# `cmake --install` by the GNU directories. build/dist/ keeps everything beside the binary;
# an install spreads the same files out, and the binary finds them from bin/ by the
# relative steps in host/install_layout.h.
set(VELMORE_PROGRAMS_DIR ${CMAKE_INSTALL_LIBEXECDIR}/velmore)
set(VELMORE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/velmore)

install(TARGETS velmore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# One archiver binary under the four names it tells apart by argv[0]. Installed as plain
# files, so `--strip` (and the package) must strip them here.
foreach(name ${VELMORE_ARCHIVER_NAMES})
  install(PROGRAMS $<TARGET_FILE:velmore_archiver> DESTINATION ${VELMORE_PROGRAMS_DIR}
          RENAME ${name})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELMORE_PROGRAMS_DIR}/${name}\")
    endif()")
endforeach()

install(FILES data/velmore.hlp data/samcom.txt DESTINATION ${VELMORE_DATA_DIR})
install(FILES data/velmore.doc data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# SOURCE_DATE_EPOCH, when set, makes the date (and so the page) reproducible.
string(TIMESTAMP VELMORE_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(data/velmore.1.in ${CMAKE_BINARY_DIR}/velmore.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/velmore.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
