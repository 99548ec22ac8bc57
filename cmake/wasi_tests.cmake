# The WebAssembly program (the wasi preset's build) run under node: every
# dialogue test (the transcript table over pipes, the pace of input and
# output, closed input and output, the pseudo-terminal). Skipped where the
# toolchain or node is missing, unless CUPSIZE_REQUIRE_WASI is set.
find_program(NODE node)
include(cmake/find_wasi.cmake)
if(NOT NODE OR NOT cupsize_wasi_llvm)
  cupsize_skip(wasi_tests wasi CUPSIZE_REQUIRE_WASI
               "node, and clang, lld, wasi-libc and libc++ for wasm32 (see cmake/find_wasi.cmake)")
  return()
endif()

set(wasi_module ${CUPSIZE_BUILDS}/wasi/cupsize.wasm)
cupsize_target(wasi ${wasi_module})
# Not the resource tests' answers of ten million digits: node 20's WASI
# itself aborts on them (its descriptor table freed by the collector during
# a read), where six million pass.
cupsize_target_test(wasi wasi_transcripts
  COMMAND dialogue_tests
  PROPERTIES TIMEOUT 600
             ENVIRONMENT "CUPSIZE_RUN=${NODE} ${CMAKE_SOURCE_DIR}/tools/wasi-run.mjs ${wasi_module}")
