# The WebAssembly program (the wasi preset's build) run under node: the
# transcript table over pipes, with slow input and a slow reader, and the
# pseudo-terminal tests. Skipped where the toolchain or node is missing.
find_program(NODE node)
find_program(WASI_CXX clang++-14)
if(NOT NODE OR NOT WASI_CXX OR NOT EXISTS /usr/lib/wasm32-wasi/libc++.a)
  cupsize_skip(wasi_tests wasi CUPSIZE_REQUIRE_WASI
               "node, clang-14, wasi-libc and libc++ for wasm32 (see cmake/wasi.cmake)")
  return()
endif()

set(wasi_module ${CMAKE_BINARY_DIR}/wasi/cupsize.wasm)
cupsize_nested(cupsize_wasm ${CMAKE_BINARY_DIR}/wasi ${wasi_module}
               -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/wasi.cmake)

add_test(NAME wasi_transcripts COMMAND dialogue_tests --gtest_filter=Pipe/*:Pace.*:Terminal.*)
set_tests_properties(wasi_transcripts PROPERTIES LABELS wasi TIMEOUT 600
  ENVIRONMENT "CUPSIZE_RUN=${NODE} ${CMAKE_SOURCE_DIR}/tools/wasi-run.mjs ${wasi_module}")
