# Cross-compiling the 32-bit Windows program with Debian's mingw-w64 (posix
# threads variant, g++-mingw-w64-i686-posix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CUPSIZE_MACHINE i686)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The x87 unit at double's 53 bits, as for the i686 Linux program (see
# i686-linux-gnu.cmake): mingw-w64 starts it at 64 bits unless CRT_fp8.o is
# linked, which sets 53 as Microsoft's C runtime does.
set(CMAKE_EXE_LINKER_FLAGS_INIT -l:CRT_fp8.o)
