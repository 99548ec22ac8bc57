# The page's own modules under node, and that web/build.mjs makes the files
# the table lists (with the page's program, in the page's folder); then the
# page in Chromium, Firefox ESR and WebKitGTK (tests/engines.mjs):
# tests/web_test.mjs, and installed and offline, tests/web_offline_test.mjs.
include_guard(GLOBAL)
find_program(NODE node)
find_program(FIREFOX NAMES firefox-esr firefox)
find_program(WEBKIT_WEBDRIVER WebKitWebDriver)
find_program(XVFB Xvfb)

function(cupsize_web_tests name web_dir folder)
  find_program(BROWSER_${name} ${cupsize_${name}_runner})
  set(web_env "CUPSIZE_WEB_DEPS=${CUPSIZE_WEB_DEPS};CHROMIUM=${BROWSER_${name}}")
  set(web_env "${web_env};FIREFOX=${FIREFOX};WEBKIT_WEBDRIVER=${WEBKIT_WEBDRIVER};XVFB=${XVFB}")
  set(web_env "${web_env};CUPSIZE_CASES=${CMAKE_BINARY_DIR}/cases.json")
  # The units run the page's program of this build, which they then need.
  cupsize_target_test(${name} ${name}_units COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tests/web_units/all.mjs
    PROPERTIES ENVIRONMENT "${web_env};CUPSIZE_WASM=${folder}/cupsize.wasm")
  cupsize_target_test(${name} ${name}_build_lists COMMAND ${NODE} ${CMAKE_SOURCE_DIR}/tests/web_build_test.mjs
    ${folder}/cupsize.wasm PROPERTIES ENVIRONMENT "${web_env}")

  # In parts side by side: in Chromium the table typed on a desktop, on a
  # phone, and the rest; in the engines slower to start, the desktop's table
  # and the rest (which checks the phone's view at each width) in one.
  foreach(engine chromium firefox webkit)
    if(engine STREQUAL "chromium")
      set(tests ${name}_page_desktop ${name}_page_phone ${name}_page_rest)
      set(parts desktop phone rest)
      set(offline ${name}_offline)
    else()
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
