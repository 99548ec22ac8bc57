# The targets of targets.json, each built in the folder tools/lifecycle.py
# hands over (CUPSIZE_FOLDERS, NAME=folder each), and tested here: the first
# word of its tests names cmake/<kind>_tests.cmake, whose
# cupsize_<kind>_tests(NAME FILE FOLDER) adds them. One that make build left
# out (CUPSIZE_LEFT_OUT, NAME=why each) has one test, a skip that says why.
option(CUPSIZE_TARGET_TESTS "Test the programs that the other presets build" ON)
set(CUPSIZE_FOLDERS "" CACHE STRING "The folder of each target, NAME=folder each, as make build hands them over")
set(CUPSIZE_LEFT_OUT "" CACHE STRING "The targets make build left out, NAME=why each")
set(CUPSIZE_WEB_DEPS "" CACHE PATH "The page's npm packages, as make build installs them")

# A test that skips, saying why (make test's closing table shows it).
function(cupsize_skip name label reason)
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS ${label})
endfunction()

# Which tests prove a target, said here alone (tools/building.py reads the
# labels, and nothing else): a test of the target NAME is labelled NAME, and
# one that runs its program's dialogue, which can prove its file, dialogue
# too (DIALOGUE); LABELS adds others. Each needs the fixture NAME, which only
# says that the file is built (NAME_built). TEST is added with COMMAND; with
# GTEST it is a GoogleTest program, whose tests ctest runs one by one.
function(cupsize_target_test name test)
  cmake_parse_arguments(PARSE_ARGV 2 arg "DIALOGUE;GTEST" "" "COMMAND;LABELS;PROPERTIES")
  set(labels ${name} ${arg_LABELS})
  if(arg_DIALOGUE)
    list(APPEND labels dialogue)
  endif()
  if(NOT arg_GTEST)
    add_test(NAME ${test} COMMAND ${arg_COMMAND})
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${name} LABELS "${labels}" ${arg_PROPERTIES})
    return()
  endif()
  gtest_discover_tests(${test} PROPERTIES FIXTURES_REQUIRED ${name} ${arg_PROPERTIES})
  # Labelled once ctest has found them: gtest_discover_tests takes no list
  # in its PROPERTIES.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${test}_labels.cmake
       "if(${test}_TESTS)\n  set_tests_properties(\${${test}_TESTS} PROPERTIES LABELS \"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${test}_labels.cmake)
endfunction()

if(NOT CUPSIZE_TARGET_TESTS)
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
  set(folder "${CUPSIZE_FOLDERS}")
  list(FILTER folder INCLUDE REGEX "^${name}=")
  if(left_out)
    string(REGEX REPLACE "^${name}=" "" why "${left_out}")
    cupsize_skip(${name}_tests ${name} "${why}")
    continue()
  elseif(NOT folder)
    add_test(NAME ${name}_tests COMMAND sh -c "echo 'no folder of ${name}: make build hands them over'; exit 1")
    set_tests_properties(${name}_tests PROPERTIES LABELS ${name})
    continue()
  endif()
  string(REGEX REPLACE "^${name}=" "" folder "${folder}")
  set(file ${folder}/${cupsize_${name}_file})
  add_test(NAME ${name}_built COMMAND sh -c "[ -e '${file}' ] || { echo '${file} is not built: make ${name}'; exit 1; }")
  set_tests_properties(${name}_built PROPERTIES FIXTURES_SETUP ${name} LABELS ${name})
  # The host's tests are this build's own (CMakeLists.txt).
  list(GET cupsize_${name}_tests 0 kind)
  if(NOT kind STREQUAL "host")
    include(cmake/${kind}_tests.cmake)
    cmake_language(CALL cupsize_${kind}_tests ${name} ${file} ${folder})
  endif()
endforeach()
