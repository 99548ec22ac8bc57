# The targets of targets.json, each built once into build/<name>/ (by
# tools/lifecycle.py) and tested here, where it was built, by this build's
# native harness with the runner its row names: qemu, wine, node or a
# browser. The kind of a target's tests, the first word of its tests, is a
# file cmake/<kind>_tests.cmake, whose function cupsize_<kind>_tests(NAME)
# adds them.
#
# Each target's tests carry its name as their label and need the fixture
# <name>, which the test <name>_built sets up: it fails when the file is not
# there. Those that run the program's dialogue carry the label dialogue too.
# A target that make build left out (CUPSIZE_LEFT_OUT, which it sets) has one
# test, a skip that says why.
option(CUPSIZE_TARGET_TESTS "Test the programs that the other presets build" ON)
set(CUPSIZE_BUILDS ${CMAKE_SOURCE_DIR}/build CACHE PATH "The folder of the targets' builds")
set(CUPSIZE_LEFT_OUT "" CACHE STRING "The targets make build left out, each NAME=why")

# A test that reports a skip for the reason given (its first line is what
# make test's closing table shows).
function(cupsize_skip name label reason)
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS ${label})
endfunction()

# A skip for want of what missing names, or, where CUPSIZE_REQUIRE is set
# (CI), an error.
function(cupsize_lack name label missing)
  if(DEFINED ENV{CUPSIZE_REQUIRE})
    message(FATAL_ERROR "${name}: needs ${missing} (CUPSIZE_REQUIRE is set)")
  endif()
  cupsize_skip(${name} ${label} "needs ${missing}")
endfunction()

# The target's file (a program, or the page's folder), to be tested here.
function(cupsize_target name file)
  foreach(item IN LISTS CUPSIZE_LEFT_OUT)
    if(item MATCHES "^${name}=(.*)$")
      set_property(GLOBAL APPEND PROPERTY cupsize_left_out ${name})
      cupsize_skip(${name}_tests ${name} "${CMAKE_MATCH_1}")
      return()
    endif()
  endforeach()
  add_test(NAME ${name}_built COMMAND sh -c "[ -e '${file}' ] || { echo '${file} is not built: make ${name}'; exit 1; }")
  set_tests_properties(${name}_built PROPERTIES FIXTURES_SETUP ${name} LABELS ${name})
endfunction()

# A test of the target: the arguments of add_test after the name, then
# PROPERTIES and the test's own properties. DIALOGUE: it runs the program's
# dialogue, and so can prove the file.
function(cupsize_target_test name test)
  get_property(left_out GLOBAL PROPERTY cupsize_left_out)
  if(name IN_LIST left_out)
    return()
  endif()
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

# Each target's row, as cupsize_<name>_<field>; then its tests, by their kind.
string(JSON count LENGTH "${cupsize_table}" targets)
foreach(i RANGE 1 ${count})
  math(EXPR i "${i} - 1")
  string(JSON name MEMBER "${cupsize_table}" targets ${i})
  foreach(field tests runner file build)
    cupsize_json(cupsize_${name}_${field} targets ${name} ${field})
  endforeach()
  list(GET cupsize_${name}_tests 0 kind)
  include(cmake/${kind}_tests.cmake)
  cmake_language(CALL cupsize_${kind}_tests ${name})
endforeach()
