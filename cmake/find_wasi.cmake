# cupsize_wasi_llvm: the newest /usr/lib/llvm-<N> (N 14 or later) that can
# build the WebAssembly program, or empty: clang, wasm-ld, llvm-ar (which
# indexes wasm32 archives, as GNU ar does not), the wasm32 runtime and libc++
# (Debian: clang-N, lld-N, llvm-N, libclang-rt-N-dev-wasm32,
# libc++-N-dev-wasm32 and libc++abi-N-dev-wasm32), and wasi-libc.
set(cupsize_wasi_llvm "")
file(GLOB llvms LIST_DIRECTORIES true /usr/lib/llvm-*)
list(SORT llvms COMPARE NATURAL ORDER DESCENDING)
foreach(dir IN LISTS llvms)
  file(GLOB rt ${dir}/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
  if(rt AND EXISTS ${dir}/lib/wasm32-wasi/libc++.a AND EXISTS ${dir}/include/wasm32-wasi/c++/v1
     AND EXISTS ${dir}/bin/clang++ AND EXISTS ${dir}/bin/wasm-ld AND EXISTS ${dir}/bin/llvm-ar
     AND EXISTS /usr/lib/wasm32-wasi/libc.a AND NOT cupsize_wasi_llvm)
    set(cupsize_wasi_llvm ${dir})
  endif()
endforeach()
