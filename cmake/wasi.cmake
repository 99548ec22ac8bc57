# WebAssembly for WASI (preview 1), the POSIX program unchanged, with the
# LLVM whose packages targets.json names (Debian 12's 14) and wasi-libc.
set(cupsize_wasi_llvm /usr/lib/llvm-14)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER ${cupsize_wasi_llvm}/bin/clang++)
set(CMAKE_AR ${cupsize_wasi_llvm}/bin/llvm-ar)
set(CMAKE_RANLIB ${cupsize_wasi_llvm}/bin/llvm-ranlib)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# Debian keeps wasi-libc's include/wasm32-wasi and lib/wasm32-wasi under /usr,
# beside the host's own: two links stand in for the sysroot clang looks in.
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
