# WebAssembly for WASI (preview 1) with Debian's clang 14, wasi-libc and
# libc++ for wasm32 (wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
# libclang-rt-14-dev-wasm32 lld-14). The program is the POSIX one, unchanged.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# clang looks for include/wasm32-wasi and lib/wasm32-wasi under its sysroot;
# Debian keeps them under /usr, beside the host's own, so a folder of two
# links stands in for the sysroot.
set(wasi_sysroot ${CMAKE_BINARY_DIR}/sysroot)
file(MAKE_DIRECTORY ${wasi_sysroot}/include ${wasi_sysroot}/lib)
file(CREATE_LINK /usr/include/wasm32-wasi ${wasi_sysroot}/include/wasm32-wasi SYMBOLIC)
file(CREATE_LINK /usr/lib/wasm32-wasi ${wasi_sysroot}/lib/wasm32-wasi SYMBOLIC)
set(CMAKE_SYSROOT ${wasi_sysroot})

# This libc++ comes without exceptions.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem /usr/include/wasm32-wasi/c++/v1 -fno-exceptions")
# The web page downloads the program: optimised for size.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "Flags for the release build")
# The compile flags reach the link too, where -nostdinc++ means nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
