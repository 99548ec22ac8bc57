# The WebAssembly program (the wasi preset's build) run under node: the
# transcript table over pipes, with slow input and a slow reader, and the
# pseudo-terminal tests. Skipped
# where the toolchain or node is missing; with CUPSIZE_REQUIRE_WASI set (CI)
# that is an error.
find_program(NODE node)
find_program(WASI_CXX clang++-14)
if(NOT NODE OR NOT WASI_CXX OR NOT EXISTS /usr/lib/wasm32-wasi/libc++.a)
  set(missing "node, clang-14, wasi-libc and libc++ for wasm32 (see cmake/wasi.cmake)")
  if(DEFINED ENV{CUPSIZE_REQUIRE_WASI})
    message(FATAL_ERROR "WebAssembly tests need ${missing}")
  endif()
  add_test(NAME wasi_tests COMMAND sh -c "echo 'skipped: needs ${missing}'; exit 77")
  set_tests_properties(wasi_tests PROPERTIES SKIP_RETURN_CODE 77 LABELS wasi)
  return()
endif()

set(wasi_dir ${CMAKE_BINARY_DIR}/wasi)
set(wasi_module ${wasi_dir}/cupsize.wasm)
add_custom_target(cupsize_wasm ALL
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${wasi_dir} -G ${CMAKE_GENERATOR}
          -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/wasi.cmake
          -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
          -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
  COMMAND ${CMAKE_COMMAND} --build ${wasi_dir}
  BYPRODUCTS ${wasi_module}
  COMMENT "Building cupsize.wasm")

add_test(NAME wasi_transcripts COMMAND dialogue_tests --gtest_filter=Pipe/*:Pace.*:Terminal.*)
set_tests_properties(wasi_transcripts PROPERTIES LABELS wasi TIMEOUT 600
  ENVIRONMENT "CUPSIZE_RUN=${NODE} ${CMAKE_SOURCE_DIR}/tools/wasi-run.mjs ${wasi_module}")
