# The targets of targets.json, built into build/<name>/ by tools/lifecycle.py
# and tested here: the first word of its tests names cmake/<kind>_tests.cmake,
# whose cupsize_<kind>_tests(NAME FILE) adds them, each labelled with its name
# (and dialogue, where it runs the program's dialogue) and needing the fixture
# <name>_built sets up. One that make build left out (CUPSIZE_LEFT_OUT,
# NAME=why each) has one test, a skip that says why.
option(CUPSIZE_TARGET_TESTS "Test the programs that the other presets build" ON)
set(CUPSIZE_LEFT_OUT "" CACHE STRING "The targets make build left out, each NAME=why")

# A test that skips, saying why (make test's closing table shows it).
function(cupsize_skip name label reason)
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS ${label})
endfunction()

# A test of the target: add_test's COMMAND, then PROPERTIES. DIALOGUE: it
# runs the program's dialogue, and so can prove the file.
function(cupsize_target_test name test)
  cmake_parse_arguments(PARSE_ARGV 2 arg "DIALOGUE" "" "COMMAND;PROPERTIES")
  set(labels ${name})
  if(arg_DIALOGUE)
    list(APPEND labels dialogue)
  endif()
  add_test(NAME ${test} COMMAND ${arg_COMMAND})
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${name} LABELS "${labels}" ${arg_PROPERTIES})
endfunction()

if(NOT CUPSIZE_TARGET_TESTS OR WIN32 OR CMAKE_CROSSCOMPILING)
  return()
endif()

# Each target's row, as cupsize_<name>_<field>, then its tests.
string(JSON count LENGTH "${cupsize_table}" targets)
foreach(i RANGE 1 ${count})
  math(EXPR i "${i} - 1")
  string(JSON name MEMBER "${cupsize_table}" targets ${i})
  foreach(field tests runner file)
    cupsize_json(cupsize_${name}_${field} targets ${name} ${field})
  endforeach()
  set(left_out "${CUPSIZE_LEFT_OUT}")
  list(FILTER left_out INCLUDE REGEX "^${name}=")
  if(left_out)
    string(REPLACE "${name}=" "" why "${left_out}")
    cupsize_skip(${name}_tests ${name} "${why}")
    continue()
  endif()
  set(file ${CMAKE_SOURCE_DIR}/build/${name}/${cupsize_${name}_file})
  add_test(NAME ${name}_built COMMAND sh -c "[ -e '${file}' ] || { echo '${file} is not built: make ${name}'; exit 1; }")
  set_tests_properties(${name}_built PROPERTIES FIXTURES_SETUP ${name} LABELS ${name})
  # The host's tests are this build's own, above.
  list(GET cupsize_${name}_tests 0 kind)
  if(NOT kind STREQUAL "host")
    include(cmake/${kind}_tests.cmake)
    cmake_language(CALL cupsize_${kind}_tests ${name} ${file})
  endif()
endforeach()
