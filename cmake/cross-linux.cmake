# Cross-compiling the static Linux program with Debian's cross compilers
# (g++-<triplet>, found by their unversioned names). Each machine's toolchain
# file sets cupsize_triplet and CMAKE_SYSTEM_PROCESSOR, then includes this
# one; its target in targets.json names it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cupsize_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${cupsize_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cupsize_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
