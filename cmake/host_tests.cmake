# This build's own program, the one the .deb and the .rpm carry. Its tests
# are CMakeLists.txt's, labelled with its name; its dialogue tests are
# dialogue_tests.
include_guard(GLOBAL)
function(cupsize_host_tests name)
  cupsize_target(${name} ${CMAKE_BINARY_DIR}/${cupsize_${name}_file})
endfunction()
