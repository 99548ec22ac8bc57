# WebAssembly for WASI (preview 1) with Debian's clang, wasi-libc and libc++
# for wasm32, the newest LLVM that has them all (see find_wasi.cmake). The
# program is the POSIX one, unchanged.
include(${CMAKE_CURRENT_LIST_DIR}/find_wasi.cmake)
if(NOT cupsize_wasi_llvm)
  message(FATAL_ERROR "No LLVM with the wasm32 libraries: install clang-N, lld-N, llvm-N, wasi-libc, "
                      "libc++-N-dev-wasm32, libc++abi-N-dev-wasm32 and libclang-rt-N-dev-wasm32")
endif()
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER ${cupsize_wasi_llvm}/bin/clang++)
set(CMAKE_AR ${cupsize_wasi_llvm}/bin/llvm-ar)
set(CMAKE_RANLIB ${cupsize_wasi_llvm}/bin/llvm-ranlib)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# clang looks for include/wasm32-wasi and lib/wasm32-wasi under its sysroot;
# Debian keeps wasi-libc under /usr, beside the host's own, so a folder of two
# links stands in for the sysroot.
set(wasi_sysroot ${CMAKE_BINARY_DIR}/sysroot)
file(MAKE_DIRECTORY ${wasi_sysroot}/include ${wasi_sysroot}/lib)
file(CREATE_LINK /usr/include/wasm32-wasi ${wasi_sysroot}/include/wasm32-wasi SYMBOLIC)
file(CREATE_LINK /usr/lib/wasm32-wasi ${wasi_sysroot}/lib/wasm32-wasi SYMBOLIC)
set(CMAKE_SYSROOT ${wasi_sysroot})

# This libc++ comes without exceptions, and its LLVM's own comes first.
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -isystem ${cupsize_wasi_llvm}/include/wasm32-wasi/c++/v1 -fno-exceptions")
# The web page downloads the program: optimised for size.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags for the release build")
# The compile flags reach the link too, where -nostdinc++ means nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fuse-ld=lld -L${cupsize_wasi_llvm}/lib/wasm32-wasi -Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
