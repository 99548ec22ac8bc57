# The portable program (the portable preset's build): the transcript table
# over pipes, that it is statically linked, and that it runs in an empty root
# with no files but itself (where this user may chroot).
set(portable ${CMAKE_BINARY_DIR}/portable/cupsize)
cupsize_nested(cupsize_portable ${CMAKE_BINARY_DIR}/portable ${portable} -DCUPSIZE_PORTABLE=ON)

add_test(NAME portable_transcripts COMMAND dialogue_tests --gtest_filter=Pipe/*:Pace.*:Terminal.*)
set_tests_properties(portable_transcripts PROPERTIES LABELS portable TIMEOUT 600
  ENVIRONMENT "CUPSIZE_RUN=${portable}")

add_test(NAME portable_is_static COMMAND sh -c
  "file -L '${portable}' | tee /dev/stderr | grep -Eq 'statically linked|static-pie linked'")
set_tests_properties(portable_is_static PROPERTIES LABELS portable)

add_test(NAME portable_in_an_empty_root
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/empty_root_test.sh ${portable} ${CMAKE_SOURCE_DIR}/tests/golden)
set_tests_properties(portable_in_an_empty_root PROPERTIES LABELS portable SKIP_RETURN_CODE 77)
