# The programs that ship, each built once by its own preset into
# build/<preset>/ (make test builds them, the Makefile lists them) and tested
# here, where they were built, by this build's native harness with the runner
# the program's machine needs: qemu, wine or node.
#
# Each target's tests carry its preset's name as their label and need the
# fixture <preset>_built, which fails when the file is not there and notes its
# path and SHA-256. A target that lacks Debian packages (tools/deps.sh) is left
# out here as make test leaves it out: it has one test, a skip that names them,
# or with CUPSIZE_REQUIRE_PACKAGES set (CI) it is an error. After a run,
# tools/tested.py records the hash of each target whose tests all passed, at
# least one of them a test of its file (build/host/tested/<preset>.sha256), and
# make package ships only files with that hash.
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
# the name, then PROPERTIES and the test's own properties.
function(cupsize_target_test preset name)
  get_property(left_out GLOBAL PROPERTY cupsize_left_out)
  if(preset IN_LIST left_out)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "COMMAND;PROPERTIES")
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${preset} LABELS ${preset}
                       ${arg_PROPERTIES})
endfunction()

if(NOT CUPSIZE_TARGET_TESTS OR WIN32 OR CMAKE_CROSSCOMPILING OR NOT PYTHON3)
  return()
endif()

# This build's own program is the one the .deb and the .rpm carry.
cupsize_target(host ${CMAKE_BINARY_DIR}/cupsize)

include(cmake/linux_tests.cmake)
include(cmake/windows_tests.cmake)
include(cmake/wasi_tests.cmake)
include(cmake/web_tests.cmake)
