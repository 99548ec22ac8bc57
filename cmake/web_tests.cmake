# The web page (make web builds it into build/web from build/wasi/cupsize.wasm)
# in a real headless Chromium: the pipe transcript table typed into the page,
# and the rest of tests/web_test.mjs. Skipped where the tools or the
# WebAssembly build are missing, unless CUPSIZE_REQUIRE_WEB is set.
find_program(NPM npm)
find_program(WASM_OPT wasm-opt)
find_program(CHROMIUM chromium)
if(NOT NODE OR NOT NPM OR NOT WASM_OPT OR NOT CHROMIUM OR NOT TEST wasi_transcripts)
  cupsize_skip(web_tests web CUPSIZE_REQUIRE_WEB
               "node, npm, binaryen (wasm-opt), chromium and the WebAssembly build")
  return()
endif()

set(web_dir ${CUPSIZE_BUILDS}/web)
cupsize_target(web ${web_dir})

set(cases ${CMAKE_BINARY_DIR}/cases.json)
add_test(NAME web_page COMMAND sh -c
  "CUPSIZE_CASES_JSON='${cases}' '$<TARGET_FILE:dialogue_tests>' --gtest_filter=Cases.* > /dev/null &&
   CHROMIUM='${CHROMIUM}' '${NODE}' '${CMAKE_SOURCE_DIR}/tests/web_test.mjs' '${web_dir}' '${cases}' \\
     '${CMAKE_SOURCE_DIR}/tests/golden' '${CMAKE_BINARY_DIR}/web-screenshot.png'")
set_tests_properties(web_page PROPERTIES FIXTURES_REQUIRED web LABELS web TIMEOUT 900)
