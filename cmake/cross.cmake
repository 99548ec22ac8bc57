# The toolchain of every target for another machine, CUPSIZE_TRIPLET (the
# second word of its build in targets.json): Debian's <triplet>-g++, mingw-w64's
# <triplet>-g++-posix, or for WebAssembly wasi.cmake.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CUPSIZE_TRIPLET)
if(CUPSIZE_TRIPLET STREQUAL "wasm32-wasi")
  include(${CMAKE_CURRENT_LIST_DIR}/wasi.cmake)
  return()
endif()
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${CUPSIZE_TRIPLET})
if(CUPSIZE_TRIPLET MATCHES "-mingw32$")
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_CXX_COMPILER ${CUPSIZE_TRIPLET}-g++-posix)
  set(CMAKE_RC_COMPILER ${CUPSIZE_TRIPLET}-windres)
else()
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_C_COMPILER ${CUPSIZE_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${CUPSIZE_TRIPLET}-g++)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${CUPSIZE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# 32-bit x86 keeps the x87 unit, at double's 53 bits from the start
# (doc/HACKING.md, "Kept on purpose"): -mpc64 links crtprec64.o, and
# mingw-w64's CRT_fp8.o calls msvcrt's _fpreset.
if(CUPSIZE_TRIPLET STREQUAL "i686-linux-gnu")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -mpc64)
elseif(CUPSIZE_TRIPLET STREQUAL "i686-w64-mingw32")
  set(CMAKE_EXE_LINKER_FLAGS_INIT -l:CRT_fp8.o)
endif()
