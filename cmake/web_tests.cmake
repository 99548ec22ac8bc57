# The web page (make web) in a real headless Chromium: the pipe transcript
# table typed into the page, and the rest of tests/web_test.mjs; installed
# and offline, tests/web_offline_test.mjs. Skipped where the tools or the
# WebAssembly build are missing, or the npm packages cannot be installed.
find_program(NPM npm)
find_program(WASM_OPT wasm-opt)
find_program(RSVG_CONVERT rsvg-convert)
find_program(CHROMIUM chromium)
if(NOT NODE OR NOT NPM OR NOT WASM_OPT OR NOT RSVG_CONVERT OR NOT CHROMIUM OR NOT TARGET cupsize_wasm)
  cupsize_skip(web_tests web CUPSIZE_REQUIRE_WEB
               "node, npm, binaryen (wasm-opt), rsvg-convert (librsvg2-bin), chromium and the WebAssembly build")
  return()
endif()

set(web_dir ${CMAKE_BINARY_DIR}/web)
set(web_deps ${CMAKE_BINARY_DIR}/web-deps)
add_custom_target(cupsize_web ALL
  COMMAND ${CMAKE_COMMAND} -E env CUPSIZE_WEB_DEPS=${web_deps}
          sh ${CMAKE_SOURCE_DIR}/tools/build-web.sh --or-skip ${wasi_module} ${web_dir} ${PROJECT_VERSION}
  BYPRODUCTS ${web_dir}/app.js
  COMMENT "Building the web page")
add_dependencies(cupsize_web cupsize_wasm)

set(cases ${CMAKE_BINARY_DIR}/cases.json)
add_test(NAME web_page COMMAND sh -c
  "if [ -e '${web_dir}/skipped.txt' ]; then cat '${web_dir}/skipped.txt'; exit 77; fi
   export CUPSIZE_WEB_DEPS='${web_deps}' CHROMIUM='${CHROMIUM}' &&
   CUPSIZE_CASES_JSON='${cases}' '$<TARGET_FILE:dialogue_tests>' --gtest_filter=Cases.* > /dev/null &&
   '${NODE}' '${CMAKE_SOURCE_DIR}/tests/web_test.mjs' '${web_dir}' '${cases}' \\
     '${CMAKE_SOURCE_DIR}/tests/golden' '${CMAKE_BINARY_DIR}/web-screenshot.png' &&
   '${NODE}' '${CMAKE_SOURCE_DIR}/tests/web_offline_test.mjs' '${web_dir}' '${PROJECT_VERSION}'")
set_tests_properties(web_page PROPERTIES LABELS web TIMEOUT 900 SKIP_RETURN_CODE 77)
