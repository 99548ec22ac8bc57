# The Windows programs, 64-bit (the windows preset) and 32-bit
# (windows-i686), tested under wine: the dialogue tests over pipes (the
# transcript table, the pace of input and output, closed input and output)
# and answers of ten million digits, a real console inside tmux, and that
# the program needs no DLL but the system's, with nothing newer than Windows
# 7 among its imports. Skipped where wine, tmux or the cross compiler is
# missing, unless CUPSIZE_REQUIRE_WINDOWS is set.
find_program(WINE64 wine64 PATHS /usr/lib/wine)
find_program(WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(WINESERVER wineserver PATHS /usr/lib/wine)
find_program(TMUX tmux)
find_program(OBJDUMP objdump)

set(wine_env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all")

# preset: its build; triplet: mingw-w64's prefix; wine: the loader that runs it.
function(cupsize_windows preset triplet wine)
  set(exe ${CUPSIZE_BUILDS}/${preset}/cupsize.exe)
  find_program(CXX_${preset} ${triplet}-g++-posix)
  if(NOT CXX_${preset} OR NOT WINE64 OR NOT ${wine} OR NOT WINESERVER OR NOT TMUX OR NOT OBJDUMP)
    cupsize_skip(${preset}_tests ${preset} CUPSIZE_REQUIRE_WINDOWS
                 "mingw-w64 (g++-mingw-w64-${triplet}-posix), ${wine}, tmux and objdump")
    return()
  endif()
  cupsize_target(${preset} ${exe})

  # One wineserver for all the tests: a server that ends between two quick runs
  # of wine can take the next one down with it ("recvmsg: Connection reset").
  # The server and the services that wineboot starts outlive the test, so they
  # get none of its output pipes, which ctest would wait on.
  if(NOT TEST wine_prefix)
    add_test(NAME wine_prefix COMMAND sh -c
      "mkdir -p \"$WINEPREFIX\" && { '${WINESERVER}' -k 2> /dev/null; true; } && '${WINESERVER}' -p < /dev/null > /dev/null 2>&1 &&
       '${WINE64}' wineboot --init < /dev/null > /dev/null 2>&1")
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine LABELS wine ENVIRONMENT "${wine_env}")
    add_test(NAME wine_stop COMMAND sh -c "'${WINESERVER}' -k; true")
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine ENVIRONMENT "${wine_env}")
  endif()

  cupsize_target_test(${preset} ${preset}_imports
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows_imports_test.sh ${OBJDUMP} ${exe})

  if(preset STREQUAL "windows-i686")
    # Its x87 unit set to double's precision at start: CRT_fp8.o (see
    # cmake/mingw-w64-i686.cmake) calls msvcrt's _fpreset for that.
    cupsize_target_test(${preset} ${preset}_x87_at_double_precision COMMAND sh -c
      "'${OBJDUMP}' -p '${exe}' | grep -Eq '[[:space:]]_fpreset$'")
  endif()

  # Wine's 32-bit side runs 32-bit x86 code as it is, which some kernels
  # refuse (Linux with ia32_emulation off, as on some virtual machines).
  execute_process(COMMAND ${${wine}} --version RESULT_VARIABLE runs OUTPUT_QUIET ERROR_QUIET)
  if(NOT runs EQUAL 0)
    cupsize_skip_because(${preset}_under_wine ${preset} CUPSIZE_REQUIRE_WINE32
                         "this machine runs no 32-bit x86 code (${${wine}} cannot start)")
    return()
  endif()

  # Every dialogue test but the pseudo-terminal's, which is a POSIX
  # terminal (the console's are the tmux test's), and of the resource tests
  # the one about the program (the memory one would measure wine).
  set(transcripts dialogue_tests --gtest_filter=-Terminal.*)
  set(huge_answers resource_tests --gtest_filter=DialogueLimits.HugeAnswersAreReadWhole)
  foreach(part transcripts huge_answers)
    cupsize_target_test(${preset} ${preset}_${part} COMMAND ${${part}}
      PROPERTIES FIXTURES_REQUIRED "${preset};wine" TIMEOUT 600
                 ENVIRONMENT "${wine_env};CUPSIZE_RUN=${${wine}} ${exe};CUPSIZE_CRLF=1")
  endforeach()
  cupsize_target_test(${preset} ${preset}_console
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows_console_test.sh ${${wine}} ${exe}
            ${CMAKE_SOURCE_DIR}/tests/golden
    PROPERTIES FIXTURES_REQUIRED "${preset};wine" TIMEOUT 600 ENVIRONMENT "${wine_env}")
endfunction()

cupsize_windows(windows x86_64-w64-mingw32 WINE64)
cupsize_windows(windows-i686 i686-w64-mingw32 WINE32)
