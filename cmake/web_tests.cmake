# The page's own modules under node's test runner; then the page in a real
# browser of each engine (tests/engines.mjs): Chromium, its runner, Firefox
# ESR and WebKitGTK (WebKitWebDriver, under Xvfb): the transcript table typed
# into it and the rest of tests/web_test.mjs, and installed and offline,
# tests/web_offline_test.mjs.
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

  # In parts that run side by side: in Chromium, the transcript table typed
  # on a desktop, on a phone, and the rest, then offline; in the engines
  # slower to start, the desktop's table and the rest in one, then offline
  # (the rest checks the phone's view at each width).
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
