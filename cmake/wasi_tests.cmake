# A WebAssembly program (WASI preview 1) under node: every dialogue test but
# the dumb terminal's.
include_guard(GLOBAL)
find_program(NODE node)

function(cupsize_wasi_tests name module)
  # Not the resource tests' answers of ten million digits: node 20's WASI
  # itself aborts on them (its descriptor table freed by the collector during
  # a read), where six million pass.
  # Nor the dumb terminal's: the page, this program's one host, has none, and
  # the program reads no environment (src/console/term/term_posix.cpp).
  cupsize_target_test(${name} ${name}_transcripts DIALOGUE
    COMMAND dialogue_tests --gtest_filter=-Terminal.ADumbTerminalGetsNoEscapeSequence
    PROPERTIES TIMEOUT 600
               ENVIRONMENT "CUPSIZE_RUN=${NODE} ${CMAKE_SOURCE_DIR}/tools/wasi-run.mjs ${module}")
endfunction()
