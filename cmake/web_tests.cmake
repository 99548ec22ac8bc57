# The page's own modules under node's test runner (node alone); then the web
# page (make web builds it into build/web/page from the program of the target
# its row names, build/wasi/cupsize.wasm) in a real browser of each engine
# (tests/engines.mjs): its runner, Chromium, then Firefox ESR and WebKitGTK
# (its WebKitWebDriver, under an Xvfb the test starts): the pipe transcript
# table typed into the page and the rest of tests/web_test.mjs, and installed
# and offline, tests/web_offline_test.mjs. Skipped where the tools or the
# program's tests are missing, and an engine where its browser is missing,
# unless CUPSIZE_REQUIRE is set.
include_guard(GLOBAL)
find_program(NODE node)
find_program(NPM npm)
find_program(WASM_OPT wasm-opt)
find_program(RSVG_CONVERT rsvg-convert)
find_program(FIREFOX NAMES firefox-esr firefox)
find_program(WEBKIT_WEBDRIVER WebKitWebDriver)
find_program(XVFB Xvfb)

function(cupsize_web_tests name)
  if(NODE)
    file(GLOB web_units CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web_units/*.test.mjs)
    add_test(NAME ${name}_units COMMAND ${NODE} --test ${web_units})
    set_tests_properties(${name}_units PROPERTIES LABELS ${name})
  endif()
  list(GET cupsize_${name}_build 1 from)
  find_program(BROWSER_${name} ${cupsize_${name}_runner})
  if(NOT NODE OR NOT NPM OR NOT WASM_OPT OR NOT RSVG_CONVERT OR NOT BROWSER_${name} OR NOT TEST ${from}_transcripts)
    cupsize_lack(${name}_tests ${name}
                 "node, npm, binaryen (wasm-opt), rsvg-convert (librsvg2-bin), ${cupsize_${name}_runner} and the tests of ${from}")
    return()
  endif()
  set(web_dir ${CUPSIZE_BUILDS}/${name}/${cupsize_${name}_file})
  cupsize_target(${name} ${web_dir})

  # The page test in parts that run side by side: the transcript table (this
  # build's cases.json) typed on a desktop, the same on a phone, and the rest;
  # then offline. In Chromium as web_page_<part> and web_offline; in the
  # other engines, whose browsers take longer to start, as web_<engine> (the
  # desktop's table and the rest) and web_<engine>_offline, without the
  # phone's table, whose view the rest checks at each width.
  set(web_env "CUPSIZE_WEB_DEPS=${CUPSIZE_BUILDS}/web-deps;CHROMIUM=${BROWSER_${name}}")
  set(web_env "${web_env};FIREFOX=${FIREFOX};WEBKIT_WEBDRIVER=${WEBKIT_WEBDRIVER};XVFB=${XVFB}")
  set(web_env "${web_env};CUPSIZE_CASES=${CMAKE_BINARY_DIR}/cases.json")
  set(firefox_missing "firefox-esr (Firefox ESR)")
  set(webkit_missing "WebKitWebDriver (webkit2gtk-driver) and Xvfb (xvfb)")
  foreach(engine chromium firefox webkit)
    if(engine STREQUAL "chromium")
      set(tests ${name}_page_desktop ${name}_page_phone ${name}_page_rest)
      set(parts desktop phone rest)
      set(offline ${name}_offline)
    else()
      if((engine STREQUAL "firefox" AND NOT FIREFOX) OR (engine STREQUAL "webkit" AND (NOT WEBKIT_WEBDRIVER OR NOT XVFB)))
        cupsize_lack(${name}_${engine} ${name} "${${engine}_missing}")
        continue()
      endif()
      set(tests ${name}_${engine})
      set(parts desktop,rest)
      set(offline ${name}_${engine}_offline)
    endif()
    foreach(test part IN ZIP_LISTS tests parts)
      cupsize_target_test(${name} ${test} DIALOGUE COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tests/web_test.mjs ${web_dir}
        ${CMAKE_SOURCE_DIR}/tests/golden ${CMAKE_BINARY_DIR}/web-screenshot.png
        PROPERTIES ENVIRONMENT "${web_env};CUPSIZE_WEB_ENGINE=${engine};CUPSIZE_WEB_PART=${part}"
                   TIMEOUT 1800 SKIP_RETURN_CODE 77)
    endforeach()
    cupsize_target_test(${name} ${offline} DIALOGUE
      COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tests/web_offline_test.mjs ${web_dir} ${PROJECT_VERSION}
      PROPERTIES ENVIRONMENT "${web_env};CUPSIZE_WEB_ENGINE=${engine}" TIMEOUT 1800 SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
