# GoogleTest: the installed package, or Debian's sources built here with the
# same compiler and C++ library as the tests (CUPSIZE_GTEST_SOURCE, needed
# with libc++, since the installed one is built against libstdc++).
option(CUPSIZE_GTEST_SOURCE "Build GoogleTest from /usr/src/googletest" OFF)
if(NOT CUPSIZE_GTEST_SOURCE)
  find_package(GTest QUIET)
endif()
if(NOT GTest_FOUND)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
include(GoogleTest)
