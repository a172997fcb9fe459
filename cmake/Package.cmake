# `cpack -G DEB` in the build tree: velmore_<version>_<arch>.deb of the install tree.
set(VELMORE_MAINTAINER "velmore developers <velmore@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELMORE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen, menu-driven front end for ZIP archivers")
set(CPACK_PACKAGE_DESCRIPTION
    "velmore shows an 80 x 25 text screen in the terminal, in colour or monochrome,
with keyboard and mouse. From its menus you mark files in a directory list and
build ZIP archives, extract archives, turn them into self-extracting programs,
test, view and repair them, and stamp a comment into many archives at once,
without typing an archiver command line. The archiving is done by Info-ZIP zip
and unzip.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link, plus the Info-ZIP programs the archivers run. libcups is
# opened at run time, so dpkg-shlibdeps cannot see it: its dependency is the one the
# library's own shlibs file gives (libcups2 or libcups2t64, with its version), as
# dpkg-shlibdeps would have written it for a linked library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(VELMORE_CUPS_DEPENDS libcups2)
file(GLOB VELMORE_CUPS_SHLIBS /var/lib/dpkg/info/libcups2*.shlibs)
foreach(shlibs ${VELMORE_CUPS_SHLIBS})
  file(STRINGS ${shlibs} rule REGEX "^libcups 2 ")
  if(rule)
    list(GET rule 0 rule)
    string(REGEX REPLACE "^libcups 2 +" "" VELMORE_CUPS_DEPENDS "${rule}")
  endif()
endforeach()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zip, unzip, ${VELMORE_CUPS_DEPENDS}")
# Printing to a CUPS queue needs a scheduler, here or on the network; files and devices do not.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)

# Debian wants the manual page and the changelog compressed; the plain install keeps the
# page as velmore.1, so only the package's staging tree is touched.
string(TIMESTAMP VELMORE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CPACK_VELMORE_MAN_PAGE ${CMAKE_INSTALL_MANDIR}/man1/velmore.1)
set(CPACK_VELMORE_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_VELMORE_CHANGELOG ${CMAKE_BINARY_DIR}/changelog)
configure_file(data/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)

include(CPack)
