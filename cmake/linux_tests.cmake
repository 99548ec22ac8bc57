# A static Linux program, as it is or under qemu: every dialogue test, that
# it is static (with pie, static-pie) and runs in an empty root; with units,
# its unit tests too.
include_guard(GLOBAL)
find_program(FILE_COMMAND file)

function(cupsize_linux_tests name program folder)
  set(run "")
  if(cupsize_${name}_runner)
    # qemu-user-static's runner, which the empty root can take in too.
    find_program(QEMU_STATIC_${name} ${cupsize_${name}_runner}-static)
    set(run "${QEMU_STATIC_${name}} ")
  endif()

  # Of the resource tests the one about the program (the memory one would
  # measure qemu).
  set(transcripts dialogue_tests)
  set(huge_answers resource_tests --gtest_filter=DialogueLimits.HugeAnswersAreReadWhole)
  foreach(part transcripts huge_answers)
    cupsize_target_test(${name} ${name}_${part} DIALOGUE COMMAND ${${part}}
      PROPERTIES TIMEOUT 600 ENVIRONMENT "CUPSIZE_RUN=${run}${program}")
  endforeach()
  # static-pie where its tests name pie (targets.json), plain static else: a
  # toolchain that gains static-pie (CUPSIZE_STATIC_PIE in CMakeLists.txt) fails it.
  if(pie IN_LIST cupsize_${name}_tests)
    set(kind "static-pie linked")
  else()
    set(kind "statically linked")
  endif()
  cupsize_target_test(${name} ${name}_is_static COMMAND sh -c
    "kind=$('${FILE_COMMAND}' -L '${program}') && echo \"$kind\" && case $kind in *'${kind}'*) ;;
     *) echo 'FAIL: not ${kind}, as targets.json has it (pie in its tests: static-pie)'; exit 1 ;; esac")
  cupsize_target_test(${name} ${name}_in_an_empty_root DIALOGUE
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/empty_root_test.sh ${program} ${CMAKE_BINARY_DIR}/pieces ${QEMU_STATIC_${name}}
    PROPERTIES SKIP_RETURN_CODE 77)
  if(units IN_LIST cupsize_${name}_tests)
    cupsize_target_test(${name} ${name}_units
      COMMAND ${QEMU_STATIC_${name}} ${folder}/unit_tests
      PROPERTIES TIMEOUT 600)
  endif()
endfunction()
