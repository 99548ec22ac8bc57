# What each artifact holds is the table's (holds in targets.json): the
# program, a file of this build (man/) or of the source. tools/lifecycle.py
# packs them, from the files whose tests passed. The maintainer's address is
# a placeholder, to be set for a release.
set(CUPSIZE_MAINTAINER "cupsize developers <cupsize@example.org>"
    CACHE STRING "Maintainer named in the packages")

if(NOT WIN32)
  # The manual pages and the changelog, dated at every build (a new commit
  # dates them anew) and gzipped as Debian wants them.
  set(man ${CMAKE_BINARY_DIR}/man)
  set(dated ${man}/cupsize.1 ${man}/zh_CN/cupsize.1 ${man}/changelog)
  add_custom_target(dated
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT=${man}
            -DPROJECT_VERSION=${PROJECT_VERSION} -DCUPSIZE_MAINTAINER=${CUPSIZE_MAINTAINER}
            -P ${CMAKE_SOURCE_DIR}/cmake/dated.cmake
    BYPRODUCTS ${dated} VERBATIM)
  find_program(GZIP gzip REQUIRED)
  set(gzipped ${man}/cupsize.1.gz ${man}/zh_CN/cupsize.1.gz ${man}/changelog.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP} -9nkf ${dated}
    DEPENDS ${dated} dated VERBATIM)
  add_custom_target(man ALL DEPENDS ${gzipped})
endif()

set(layout unix)
if(WIN32)
  set(layout windows)
endif()
string(JSON count LENGTH "${cupsize_table}" holds ${layout})
foreach(i RANGE 1 ${count})
  math(EXPR i "${i} - 1")
  string(JSON path MEMBER "${cupsize_table}" holds ${layout} ${i})
  string(JSON from GET "${cupsize_table}" holds ${layout} ${path})
  cmake_path(GET path PARENT_PATH folder)
  cmake_path(GET path FILENAME as)
  if(from STREQUAL "program")
    install(TARGETS cupsize RUNTIME DESTINATION ./${folder})
  elseif(EXISTS ${CMAKE_SOURCE_DIR}/${from})
    install(FILES ${CMAKE_SOURCE_DIR}/${from} DESTINATION ./${folder} RENAME ${as})
  else()
    install(FILES ${CMAKE_BINARY_DIR}/${from} DESTINATION ./${folder} RENAME ${as})
  endif()
endforeach()

# The .deb and .rpm by CPack; tools/lifecycle.py packs the tarballs and zips.
if(WIN32 OR CUPSIZE_PORTABLE)
  return()
endif()
set(CPACK_GENERATOR DEB RPM)
set(CPACK_PACKAGE_NAME cupsize)
set(CPACK_PACKAGE_VENDOR "cupsize developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bra size from bust and under-bust girth, in a console")
set(CPACK_PACKAGE_CONTACT "${CUPSIZE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME_SEPARATOR "_")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)  # stripped at the link (CMakeLists.txt), as tested
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/normalise.cmake)
string(CONCAT cupsize_description
  "You type the bust girth and the under-bust girth in centimetres; it answers\n"
  "with the size in the international notation (75.0A) and as an inch band\n"
  "(34A), then a short reference sheet and a table of the cups. The screen\n"
  "text is Simplified Chinese; answers may use full-width digits.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CUPSIZE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${cupsize_description}")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Productivity")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${cupsize_description}")
set(CPACK_RPM_PACKAGE_URL "")
# rpmbuild would strip the program again after installing it, and so change
# the file that passed the tests. The build time is SOURCE_DATE_EPOCH, no
# file is newer, and the build host is a fixed name, not this machine's.
string(CONCAT CPACK_RPM_SPEC_MORE_DEFINE
  "%global __os_install_post %{nil}\n"
  "%global use_source_date_epoch_as_buildtime 1\n"
  "%global clamp_mtime_to_source_date_epoch 1\n"
  "%global _buildhost cupsize\n")
# Folders that the system's own packages own.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/man/zh_CN /usr/share/man/zh_CN/man1)
include(CPack)
