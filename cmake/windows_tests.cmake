# A Windows program under wine64 or wine (the 32-bit side): the dialogue
# tests, a real console inside tmux, its imports, that an overrun ends a
# program built alike and, with x87, its x87 unit at double's precision from
# the start.
include_guard(GLOBAL)
find_program(WINE64 wine64 PATHS /usr/lib/wine)
find_program(WINESERVER wineserver PATHS /usr/lib/wine)
find_program(TMUX tmux)
find_program(OBJDUMP objdump)

set(wine_env "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all")

function(cupsize_windows_tests name exe folder)
  find_program(WINE_${name} ${cupsize_${name}_runner} PATHS /usr/lib/wine NO_DEFAULT_PATH)

  # One wineserver for all the tests: one that ends between two quick runs of
  # wine can take the next down with it ("recvmsg: Connection reset"). It and
  # wineboot's services outlive the test, so they get none of its pipes.
  if(NOT TEST wine_prefix)
    add_test(NAME wine_prefix COMMAND sh -c
      "mkdir -p \"$WINEPREFIX\" && { '${WINESERVER}' -k 2> /dev/null; true; } && '${WINESERVER}' -p < /dev/null > /dev/null 2>&1 &&
       '${WINE64}' wineboot --init < /dev/null > /dev/null 2>&1")
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine LABELS wine ENVIRONMENT "${wine_env}")
    add_test(NAME wine_stop COMMAND sh -c "'${WINESERVER}' -k; true")
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine ENVIRONMENT "${wine_env}")
  endif()

  cupsize_target_test(${name} ${name}_imports
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows_imports_test.sh ${OBJDUMP} ${exe})

  if(x87 IN_LIST cupsize_${name}_tests)
    # CRT_fp8.o (cmake/cross.cmake) calls msvcrt's _fpreset at start.
    cupsize_target_test(${name} ${name}_x87_at_double_precision COMMAND sh -c
      "'${OBJDUMP}' -p '${exe}' | grep -Eq '[[:space:]]_fpreset$'")
  endif()

  # Wine's 32-bit side runs 32-bit x86 code, which some kernels refuse
  # (ia32_emulation off): a skip even in CI, as no package is missing.
  execute_process(COMMAND ${WINE_${name}} --version RESULT_VARIABLE runs OUTPUT_QUIET ERROR_QUIET)
  if(NOT runs EQUAL 0)
    cupsize_skip(${name}_under_wine ${name}
                 "this machine runs no 32-bit x86 code (${WINE_${name}} cannot start)")
    return()
  endif()

  # A stack overrun and a fortified copy's end a program built alike.
  cupsize_target_test(${name} ${name}_overrun_ends_it
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows_overrun_test.sh ${WINE_${name}}
            ${folder}/windows_overrun.exe
    PROPERTIES FIXTURES_REQUIRED "${name};wine" TIMEOUT 300 ENVIRONMENT "${wine_env}")

  # Every dialogue test but the POSIX pseudo-terminal's, and of the resource
  # tests the one about the program (the memory one would measure wine).
  set(transcripts dialogue_tests --gtest_filter=-Terminal.*)
  set(huge_answers resource_tests --gtest_filter=DialogueLimits.HugeAnswersAreReadWhole)
  foreach(part transcripts huge_answers)
    cupsize_target_test(${name} ${name}_${part} DIALOGUE COMMAND ${${part}}
      PROPERTIES FIXTURES_REQUIRED "${name};wine" TIMEOUT 600
                 ENVIRONMENT "${wine_env};CUPSIZE_RUN=${WINE_${name}} ${exe};CUPSIZE_CRLF=1")
  endforeach()
  cupsize_target_test(${name} ${name}_console DIALOGUE
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows_console_test.sh ${WINE_${name}} ${exe}
            ${CMAKE_BINARY_DIR}/pieces
    PROPERTIES FIXTURES_REQUIRED "${name};wine" TIMEOUT 600 ENVIRONMENT "${wine_env}")
endfunction()
