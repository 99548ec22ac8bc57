# Installing and packaging. Every package carries the license and takes its
# version from project(VERSION):
# - the Linux build: a .deb (lintian-clean, dynamically linked) and an .rpm;
# - each static Linux build: a tarball of the program for its machine;
# - each Windows build: a zip.
# tools/package.sh makes them all, from the files whose tests passed.
include(GNUInstallDirs)

# The maintainer named in the packages and the changelog: example.org is a
# placeholder, to be set to a real address for a release.
set(CUPSIZE_MAINTAINER "cupsize developers <cupsize@example.org>"
    CACHE STRING "Maintainer named in the packages")

if(WIN32)
  install(TARGETS cupsize RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
else()
  # The manual pages, English and Chinese, with the version filled in and
  # gzipped as Debian wants them (man reads them either way).
  set(man ${CMAKE_BINARY_DIR}/man)
  configure_file(doc/cupsize.1.in ${man}/cupsize.1 @ONLY)
  configure_file(doc/cupsize.zh_CN.1.in ${man}/zh_CN/cupsize.1 @ONLY)
  configure_file(doc/changelog.in ${man}/changelog @ONLY)
  find_program(GZIP gzip REQUIRED)
  set(gzipped ${man}/cupsize.1.gz ${man}/zh_CN/cupsize.1.gz ${man}/changelog.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP} -9nkf ${man}/cupsize.1 ${man}/zh_CN/cupsize.1 ${man}/changelog
    DEPENDS ${man}/cupsize.1 ${man}/zh_CN/cupsize.1 ${man}/changelog)
  add_custom_target(man ALL DEPENDS ${gzipped})

  install(TARGETS cupsize RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${man}/cupsize.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${man}/zh_CN/cupsize.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
  install(FILES README.md ${man}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The license twice: as Debian's machine-readable copyright file, and plain.
  install(FILES doc/copyright LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME cupsize)
set(CPACK_PACKAGE_VENDOR "cupsize developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bra size from bust and under-bust girth, in a console")
set(CPACK_PACKAGE_CONTACT "${CUPSIZE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME_SEPARATOR "_")
# The program is stripped when it is linked (CUPSIZE_STRIP), so that what
# the packages hold is the file whose tests passed.
set(CPACK_STRIP_FILES OFF)
string(CONCAT cupsize_description
  "You type the bust girth and the under-bust girth in centimetres; it answers\n"
  "with the size in the international notation (75.0A) and as an inch band\n"
  "(34A), then a short reference sheet and a table of the cups. The screen\n"
  "text is Simplified Chinese; answers may use full-width digits.")

# The machine in the archives' names: x86_64, aarch64, armhf, i686.
if(NOT CUPSIZE_MACHINE)
  set(CUPSIZE_MACHINE ${CMAKE_SYSTEM_PROCESSOR})
endif()
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "cupsize_${PROJECT_VERSION}_windows_${CUPSIZE_MACHINE}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(CUPSIZE_PORTABLE)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME "cupsize_${PROJECT_VERSION}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB RPM)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CUPSIZE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${cupsize_description}")

  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  set(CPACK_RPM_PACKAGE_RELEASE 1)
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP "Applications/Productivity")
  set(CPACK_RPM_PACKAGE_SUMMARY "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${cupsize_description}")
  set(CPACK_RPM_PACKAGE_URL "")
  # rpmbuild would strip the program again after installing it, and so
  # change the file that passed the tests.
  set(CPACK_RPM_SPEC_MORE_DEFINE "%global __os_install_post %{nil}")
  # Folders that the system's own packages own.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
      /usr/share/man /usr/share/man/man1 /usr/share/man/zh_CN /usr/share/man/zh_CN/man1)
endif()
include(CPack)
