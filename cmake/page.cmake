# The web page, in page/: the WebAssembly program CUPSIZE_PAGE_OF made able to
# wait for input (binaryen's Asyncify, around fd_read), bundled by
# web/build.mjs with the npm packages in CUPSIZE_WEB_DEPS (make build hands
# it over); its files are the table's (holds, page), which build.mjs reads.
find_program(WASM_OPT wasm-opt REQUIRED)
find_program(NODE node REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
cupsize_json(files holds page)
list(TRANSFORM files PREPEND ${CMAKE_BINARY_DIR}/page/)
file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER sources EXCLUDE REGEX "/web/node_modules/")
# No indirect call is on the stack when the program waits for input (main
# reaches fd_read by direct calls alone), so Asyncify leaves them out, 15% of
# the module. A page built before is replaced whole.
add_custom_command(OUTPUT ${files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf page
  COMMAND ${WASM_OPT} --strip-debug --strip-producers --asyncify
          --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read --pass-arg=asyncify-ignore-indirect -Oz
          ${CUPSIZE_PAGE_OF} -o cupsize.wasm
  COMMAND ${CMAKE_COMMAND} -E env CUPSIZE_WEB_DEPS=${CUPSIZE_WEB_DEPS}
          ${NODE} ${CMAKE_SOURCE_DIR}/web/build.mjs cupsize.wasm page ${PROJECT_VERSION}
  DEPENDS ${CUPSIZE_PAGE_OF} ${sources} ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/targets.json
          ${CUPSIZE_WEB_DEPS}/node_modules/.installed-lock.json
  VERBATIM)
add_custom_target(page ALL DEPENDS ${files})
