# Cross-compiling the Windows program with Debian's mingw-w64 (posix threads
# variant, g++-mingw-w64-<machine>-posix). Each machine's toolchain file sets
# cupsize_triplet and CMAKE_SYSTEM_PROCESSOR, then includes this one; its
# target in targets.json names it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${cupsize_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${cupsize_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${cupsize_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
