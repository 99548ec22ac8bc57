# The newest LLVM under /usr/lib/llvm-<N> that can build the WebAssembly
# program: clang, wasm-ld, llvm-ar (which indexes wasm32 archives, as GNU ar
# does not), the wasm32 compiler runtime and libc++ (Debian: clang-N, lld-N,
# llvm-N, libclang-rt-N-dev-wasm32, libc++-N-dev-wasm32 and
# libc++abi-N-dev-wasm32, with wasi-libc; N is 14 or later). Sets
# cupsize_wasi_llvm to its folder, or leaves it empty.
set(cupsize_wasi_llvm "")
file(GLOB cupsize_wasi_libcxx /usr/lib/llvm-*/lib/wasm32-wasi/libc++.a)
set(cupsize_wasi_found "")
foreach(lib IN LISTS cupsize_wasi_libcxx)
  cmake_path(GET lib PARENT_PATH dir)
  cmake_path(GET dir PARENT_PATH dir)
  cmake_path(GET dir PARENT_PATH dir)
  file(GLOB rt ${dir}/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
  if(rt AND EXISTS ${dir}/bin/clang++ AND EXISTS ${dir}/bin/wasm-ld AND EXISTS ${dir}/bin/llvm-ar
     AND EXISTS ${dir}/include/wasm32-wasi/c++/v1 AND EXISTS /usr/lib/wasm32-wasi/libc.a)
    list(APPEND cupsize_wasi_found ${dir})
  endif()
endforeach()
if(cupsize_wasi_found)
  list(SORT cupsize_wasi_found COMPARE NATURAL ORDER DESCENDING)
  list(GET cupsize_wasi_found 0 cupsize_wasi_llvm)
endif()
