# What each artifact holds is the table's (holds in targets.json): the
# program, a file of this build (man/) or of the source. tools/lifecycle.py
# packs them, from the files whose tests passed.

# Who makes the packages and where the project lives, stated here alone: the
# .deb's Maintainer and Homepage, the .rpm's Packager and URL, the trailers of
# both changelogs and copyright's Upstream-Contact and Source are these. A
# release sets them here; a packager, at configure (-DCUPSIZE_MAINTAINER=...).
# The maintainer is also the project's contact. Its address is a placeholder
# (example.org), which make package names; the project has no home page yet,
# so the fields it would fill are left out.
set(CUPSIZE_MAINTAINER "cupsize developers <cupsize@example.org>" CACHE STRING
    "Who makes the packages and is the project's contact, NAME <ADDRESS> (example.org: a placeholder)")
set(CUPSIZE_HOMEPAGE "" CACHE STRING "The project's home page (none yet: the packages name none)")
# The .rpm's release, which its changelog's entries carry too.
set(CPACK_RPM_PACKAGE_RELEASE 1)

# The manual pages and the changelogs, dated at every build (a new commit dates
# them anew) and gzipped as Debian wants them; copyright; and the README the
# artifacts ship, README.md up to its marker line (cmake/readme.cmake), gzipped
# for the .deb. make package builds docs before it packs.
set(man ${CMAKE_BINARY_DIR}/man)
set(readme ${man}/README.md)
add_custom_command(OUTPUT ${readme}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/README.md -DOUT=${readme}
          -P ${CMAKE_SOURCE_DIR}/cmake/readme.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/readme.cmake VERBATIM)
if(WIN32)
  add_custom_target(docs ALL DEPENDS ${readme})
else()
  set(dated ${man}/cupsize.1 ${man}/zh_CN/cupsize.1 ${man}/changelog)
  add_custom_target(dated
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT=${man}
            -DPROJECT_VERSION=${PROJECT_VERSION} -DCUPSIZE_MAINTAINER=${CUPSIZE_MAINTAINER}
            -DRPM_RELEASE=${CPACK_RPM_PACKAGE_RELEASE}
            -P ${CMAKE_SOURCE_DIR}/cmake/dated.cmake
    BYPRODUCTS ${dated} ${man}/changelog.rpm VERBATIM)
  find_program(GZIP gzip REQUIRED)
  set(gzipped ${man}/cupsize.1.gz ${man}/zh_CN/cupsize.1.gz ${man}/changelog.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${GZIP} -9nkf ${dated}
    DEPENDS ${dated} dated VERBATIM)
  add_custom_command(OUTPUT ${readme}.gz COMMAND ${GZIP} -9nkf ${readme} DEPENDS ${readme} VERBATIM)
  add_custom_target(docs ALL DEPENDS ${gzipped} ${readme}.gz)
  set(cupsize_source "")
  if(CUPSIZE_HOMEPAGE)
    set(cupsize_source "Source: ${CUPSIZE_HOMEPAGE}\n")
  endif()
  configure_file(doc/copyright.in ${man}/copyright @ONLY)
endif()

# Each list of the table this build installs, as the component of its name:
# the Windows zip's, a tarball's, or the .deb's and the .rpm's, of which CPack
# takes each package's own (cmake/cpack_generator.cmake).
if(WIN32)
  set(layouts windows)
elseif(CUPSIZE_PORTABLE)
  set(layouts unix)
else()
  set(layouts deb rpm)
endif()
foreach(layout ${layouts})
  string(JSON count LENGTH "${cupsize_table}" holds ${layout})
  foreach(i RANGE 1 ${count})
    math(EXPR i "${i} - 1")
    string(JSON path MEMBER "${cupsize_table}" holds ${layout} ${i})
    string(JSON from GET "${cupsize_table}" holds ${layout} ${path})
    cmake_path(GET path PARENT_PATH folder)
    cmake_path(GET path FILENAME as)
    if(from STREQUAL "program")
      install(TARGETS cupsize RUNTIME DESTINATION ./${folder} COMPONENT ${layout})
    elseif(EXISTS ${CMAKE_SOURCE_DIR}/${from})
      install(FILES ${CMAKE_SOURCE_DIR}/${from} DESTINATION ./${folder} RENAME ${as} COMPONENT ${layout})
    else()
      install(FILES ${CMAKE_BINARY_DIR}/${from} DESTINATION ./${folder} RENAME ${as} COMPONENT ${layout})
    endif()
  endforeach()
endforeach()

# The .deb and .rpm by CPack; tools/lifecycle.py packs the tarballs and zips.
if(WIN32 OR CUPSIZE_PORTABLE)
  return()
endif()
set(CPACK_GENERATOR DEB RPM)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_generator.cmake)
set(CPACK_PACKAGE_NAME cupsize)
set(CPACK_PACKAGE_VENDOR "cupsize developers")
# Debian's synopsis starts in lower case, an RPM's Summary with a capital.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bra size from bust and under-bust girth, in a console")
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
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
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CUPSIZE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${cupsize_description}")

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Productivity")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${cupsize_description}")
set(CPACK_RPM_PACKAGE_URL "${CUPSIZE_HOMEPAGE}")
# The changelog is doc/changelog.in's, as the .deb's (cmake/dated.cmake); the
# license is %license, which rpm installs even without the documentation.
set(CPACK_RPM_CHANGELOG_FILE ${man}/changelog.rpm)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/cupsize/LICENSE")
# rpmbuild would strip the program again after installing it, and so change
# the file that passed the tests. The build time is SOURCE_DATE_EPOCH, no
# file is newer, and the build host is a fixed name, not this machine's. The
# Packager is the maintainer.
string(CONCAT CPACK_RPM_SPEC_MORE_DEFINE
  "%global __os_install_post %{nil}\n"
  "%global use_source_date_epoch_as_buildtime 1\n"
  "%global clamp_mtime_to_source_date_epoch 1\n"
  "%global _buildhost cupsize\n"
  "%global packager ${CUPSIZE_MAINTAINER}\n")
# Folders that the system's own packages own.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/man/zh_CN /usr/share/man/zh_CN/man1 /usr/share/licenses)
include(CPack)
