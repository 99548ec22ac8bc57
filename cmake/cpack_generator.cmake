# Read by CPack for each package: it takes the files of its own list of the
# table, the install component named for it, deb or rpm (cmake/package.cmake).
string(TOLOWER "${CPACK_GENERATOR}" layout)
list(TRANSFORM CPACK_INSTALL_CMAKE_PROJECTS REPLACE "^ALL$" "${layout}")
