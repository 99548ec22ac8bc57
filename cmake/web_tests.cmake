# The page's own modules under node's test runner (node alone), then the web
# page (make web) in a real headless Chromium: the pipe transcript table typed
# into the page, and the rest of tests/web_test.mjs. Skipped where the tools or
# the WebAssembly build are missing.
if(NODE)
  file(GLOB web_units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web_units/*.test.mjs)
  add_test(NAME web_units COMMAND ${NODE} --test ${web_units})
  set_tests_properties(web_units PROPERTIES LABELS web)
endif()
find_program(NPM npm)
find_program(WASM_OPT wasm-opt)
find_program(CHROMIUM chromium)
if(NOT NODE OR NOT NPM OR NOT WASM_OPT OR NOT CHROMIUM OR NOT TARGET cupsize_wasm)
  cupsize_skip(web_tests web CUPSIZE_REQUIRE_WEB
               "node, npm, binaryen (wasm-opt), chromium and the WebAssembly build")
  return()
endif()

set(web_dir ${CMAKE_BINARY_DIR}/web)
add_custom_target(cupsize_web ALL
  COMMAND sh ${CMAKE_SOURCE_DIR}/tools/build-web.sh ${wasi_module} ${web_dir}
  BYPRODUCTS ${web_dir}/app.js
  COMMENT "Building the web page")
add_dependencies(cupsize_web cupsize_wasm)

add_test(NAME web_page COMMAND sh -c
  "CHROMIUM='${CHROMIUM}' '${NODE}' '${CMAKE_SOURCE_DIR}/tests/web_test.mjs' '${web_dir}' \\
     '${CMAKE_SOURCE_DIR}/tests/golden' '${CMAKE_BINARY_DIR}/web-screenshot.png'")
set_tests_properties(web_page PROPERTIES LABELS web TIMEOUT 1800)
