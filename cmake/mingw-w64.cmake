# The Windows program for x86-64 (Debian: g++-mingw-w64-x86-64-posix).
set(cupsize_triplet x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-mingw.cmake)
