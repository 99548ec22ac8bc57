# The Windows program, cross-built with mingw-w64 and tested under wine: the
# transcript table over pipes and a real console inside tmux. Skipped where
# the tools are missing.
find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(WINE64 wine64 PATHS /usr/lib/wine)
find_program(TMUX tmux)

if(NOT MINGW_CXX OR NOT WINE64 OR NOT TMUX)
  cupsize_skip(windows_tests wine CUPSIZE_REQUIRE_WINDOWS
               "mingw-w64 (g++-mingw-w64-x86-64-posix), wine64 and tmux")
  return()
endif()

set(win_exe ${CMAKE_BINARY_DIR}/windows/cupsize.exe)
cupsize_nested(cupsize_exe ${CMAKE_BINARY_DIR}/windows ${win_exe}
               -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake)

set(wine_env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all")
# One wineserver for all the tests: a server that ends between two quick runs
# of wine can take the next one down with it ("recvmsg: Connection reset").
# The server and the services that wineboot starts outlive the test, so they
# get none of its output pipes, which ctest would wait on.
find_program(WINESERVER wineserver PATHS /usr/lib/wine REQUIRED)
add_test(NAME wine_prefix COMMAND sh -c
  "mkdir -p \"$WINEPREFIX\" && { '${WINESERVER}' -k 2> /dev/null; true; } && '${WINESERVER}' -p < /dev/null > /dev/null 2>&1 &&
   '${WINE64}' wineboot --init < /dev/null > /dev/null 2>&1")
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine LABELS wine ENVIRONMENT "${wine_env}")
add_test(NAME wine_stop COMMAND sh -c "'${WINESERVER}' -k; true")
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine ENVIRONMENT "${wine_env}")

add_test(NAME windows_transcripts COMMAND dialogue_tests --gtest_filter=Pipe/*:Pace.*)
set_tests_properties(windows_transcripts PROPERTIES FIXTURES_REQUIRED wine LABELS wine TIMEOUT 600
  ENVIRONMENT "${wine_env};CUPSIZE_RUN=${WINE64} ${win_exe};CUPSIZE_CRLF=1")

add_test(NAME windows_console
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows_console_test.sh ${WINE64} ${win_exe}
          ${CMAKE_SOURCE_DIR}/tests/golden)
set_tests_properties(windows_console PROPERTIES FIXTURES_REQUIRED wine LABELS wine TIMEOUT 600
  ENVIRONMENT "${wine_env}")
