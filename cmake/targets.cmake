# The targets of targets.txt, each built once into build/<name>/ (make test
# builds them, tools/build.sh one) and tested here, where they were built, by
# this build's native harness with the runner its row names: qemu, wine, node
# or the browser. The kind of a target's tests (its row's tests) is a file
# cmake/<kind>_tests.cmake, whose function cupsize_<kind>_tests(NAME) adds
# them.
#
# Each target's tests carry its name as their label and need the fixture
# <name>_built, the test named so, whose fixture is <name>: it fails when the
# file is not there and notes its path and SHA-256. The tests that run the
# program's dialogue carry the label dialogue too. A target that lacks Debian
# packages (tools/deps.sh) is left out here as make test leaves it out: it
# has one test, a skip that names them, or with CUPSIZE_REQUIRE_PACKAGES set
# (CI) it is an error. After a run, tools/tested.py records the hash of each
# target whose tests all passed, at least one of them a dialogue test
# (build/host/tested/<name>.sha256), and make package ships only files with
# that hash.
option(CUPSIZE_TARGET_TESTS "Test the programs that the other presets build" ON)
set(CUPSIZE_BUILDS ${CMAKE_SOURCE_DIR}/build CACHE PATH "The folder of the presets' builds")
set(cupsize_tested ${CMAKE_BINARY_DIR}/tested)
find_program(PYTHON3 python3)

# A test that reports a skip: the tools named in missing are not there. With
# the environment variable require set (CI) the missing tools are an error.
function(cupsize_skip name label require missing)
  cupsize_skip_because(${name} ${label} ${require} "needs ${missing}")
endfunction()

# A test that reports a skip for the reason given (its first line is what
# make test's closing table shows), or, with require set, an error.
function(cupsize_skip_because name label require reason)
  if(DEFINED ENV{${require}})
    message(FATAL_ERROR "${name}: ${reason}")
  endif()
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${reason}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS ${label})
endfunction()

# The target that preset builds into file (a program, or the web page's
# folder), to be built by make test and tested here.
function(cupsize_target preset file)
  if(NOT preset STREQUAL "host")
    execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/deps.sh --lacks ${preset}
                    RESULT_VARIABLE lacks OUTPUT_VARIABLE lacking OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(lacks)
      set_property(GLOBAL APPEND PROPERTY cupsize_left_out ${preset})
      cupsize_skip_because(${preset}_tests ${preset} CUPSIZE_REQUIRE_PACKAGES "lacks ${lacking}")
      return()
    endif()
  endif()
  add_test(NAME ${preset}_built
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/tools/tested.py start ${preset} ${file} ${cupsize_tested})
  set_tests_properties(${preset}_built PROPERTIES FIXTURES_SETUP ${preset} LABELS ${preset})
endfunction()

# A test of the target that preset builds: the arguments of add_test after
# the name, then PROPERTIES and the test's own properties. DIALOGUE: it runs
# the program's dialogue, and so can prove the file.
function(cupsize_target_test preset name)
  get_property(left_out GLOBAL PROPERTY cupsize_left_out)
  if(preset IN_LIST left_out)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "DIALOGUE" "" "COMMAND;PROPERTIES")
  set(labels ${preset})
  if(arg_DIALOGUE)
    list(APPEND labels dialogue)
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${preset} LABELS "${labels}"
                       ${arg_PROPERTIES})
endfunction()

if(NOT CUPSIZE_TARGET_TESTS OR WIN32 OR CMAKE_CROSSCOMPILING OR NOT PYTHON3)
  return()
endif()

# Each target's row: cupsize_<name>_<field> for the fields the tests need,
# the words of tests as a list.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/targets.txt)
foreach(field tests runner file build)
  execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/targets.sh ${field}
                  OUTPUT_VARIABLE rows COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" rows "${rows}")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^([^ ]+) ?(.*)$" row "${row}")
    separate_arguments(value UNIX_COMMAND "${CMAKE_MATCH_2}")
    set(cupsize_${CMAKE_MATCH_1}_${field} ${value})
  endforeach()
endforeach()

# Each target's tests, by their kind.
execute_process(COMMAND sh ${CMAKE_SOURCE_DIR}/tools/targets.sh OUTPUT_VARIABLE cupsize_targets
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" cupsize_targets "${cupsize_targets}")
foreach(name IN LISTS cupsize_targets)
  list(GET cupsize_${name}_tests 0 kind)
  include(cmake/${kind}_tests.cmake)
  cmake_language(CALL cupsize_${kind}_tests ${name})
endforeach()
