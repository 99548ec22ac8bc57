# The page's own modules under node's test runner (node alone); then the web
# page (make web builds it into build/web from build/wasi/cupsize.wasm) in a
# real headless Chromium: the pipe transcript table typed into the page and
# the rest of tests/web_test.mjs, and installed and offline,
# tests/web_offline_test.mjs. Skipped where the tools or the WebAssembly build
# are missing, or the npm packages could not be installed, unless
# CUPSIZE_REQUIRE_WEB is set.
if(NODE)
  file(GLOB web_units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web_units/*.test.mjs)
  add_test(NAME web_units COMMAND ${NODE} --test ${web_units})
  set_tests_properties(web_units PROPERTIES LABELS web)
endif()
find_program(NPM npm)
find_program(WASM_OPT wasm-opt)
find_program(RSVG_CONVERT rsvg-convert)
find_program(CHROMIUM chromium)
if(NOT NODE OR NOT NPM OR NOT WASM_OPT OR NOT RSVG_CONVERT OR NOT CHROMIUM OR NOT TEST wasi_transcripts)
  cupsize_skip(web_tests web CUPSIZE_REQUIRE_WEB
               "node, npm, binaryen (wasm-opt), rsvg-convert (librsvg2-bin), chromium and the WebAssembly build")
  return()
endif()

set(web_dir ${CUPSIZE_BUILDS}/web)
cupsize_target(web ${web_dir})

# A page that could not be built (no registry for its packages) is a skip,
# and an error where the web tests are required.
set(web_skip "if [ -e '${web_dir}/skipped.txt' ]; then cat '${web_dir}/skipped.txt'; [ -z \"$CUPSIZE_REQUIRE_WEB\" ] || exit 1; exit 77; fi")
# The page test in three parts that run side by side: the transcript table
# (this build's cases.json) typed on a desktop, the same on a phone, and the rest.
set(web_env "CUPSIZE_WEB_DEPS=${CUPSIZE_BUILDS}/web-deps;CHROMIUM=${CHROMIUM}")
set(web_env "${web_env};CUPSIZE_CASES=${CMAKE_BINARY_DIR}/cases.json")
foreach(part desktop phone rest)
  cupsize_target_test(web web_page_${part} COMMAND sh -c
    "${web_skip}; '${NODE}' '${CMAKE_SOURCE_DIR}/tests/web_test.mjs' '${web_dir}' \\
       '${CMAKE_SOURCE_DIR}/tests/golden' '${CMAKE_BINARY_DIR}/web-screenshot.png'"
    PROPERTIES ENVIRONMENT "${web_env};CUPSIZE_WEB_PART=${part}" TIMEOUT 1800 SKIP_RETURN_CODE 77)
endforeach()
cupsize_target_test(web web_offline COMMAND sh -c
  "${web_skip}; '${NODE}' '${CMAKE_SOURCE_DIR}/tests/web_offline_test.mjs' '${web_dir}' '${PROJECT_VERSION}'"
  PROPERTIES ENVIRONMENT "${web_env}" TIMEOUT 1800 SKIP_RETURN_CODE 77)
