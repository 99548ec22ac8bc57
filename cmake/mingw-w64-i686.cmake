# The Windows program for 32-bit x86 (Debian: g++-mingw-w64-i686-posix).
set(cupsize_triplet i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/cross-mingw.cmake)
# The x87 unit at double's 53 bits, as for the i686 Linux program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -l:CRT_fp8.o)
