# The other builds that make test checks (the Windows, WebAssembly and
# portable programs), each configured and built in a folder of its own inside
# this build, and the skip when the tools for one are missing.

# A test that reports a skip: the tools named in missing are not there. With
# the environment variable require set (CI) the missing tools are an error.
function(cupsize_skip name label require missing)
  if(DEFINED ENV{${require}})
    message(FATAL_ERROR "${name} needs ${missing}")
  endif()
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: needs ${missing}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS ${label})
endfunction()

# Target name builds the program into dir, which gives product, configured
# with the extra cache settings in ARGN.
function(cupsize_nested name dir product)
  add_custom_target(${name} ALL
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${dir} -G ${CMAKE_GENERATOR}
            -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
            -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR} ${ARGN}
    COMMAND ${CMAKE_COMMAND} --build ${dir} --target cupsize
    BYPRODUCTS ${product}
    COMMENT "Building ${product}")
endfunction()
