# The static Linux programs: x86-64 (the portable preset) run as they are,
# and 64-bit ARM, 32-bit ARM and 32-bit x86 under qemu's user mode. For
# each: every dialogue test (the transcript table over pipes, the pace of
# input and output, closed input and output, the pseudo-terminal) and
# answers of ten million digits, that it is statically linked and that it
# runs in an empty root (where this user may chroot); for 32-bit x86, whose
# floating point is the x87's, also the unit tests built for it. Skipped
# where the cross compiler or qemu is missing, unless CUPSIZE_REQUIRE_QEMU
# is set.
find_program(FILE_COMMAND file)

# preset: its build; triplet: the cross compiler's prefix, none for the
# build machine's; qemu: the runner, none for the build machine's; units:
# whether the preset builds the unit tests too.
function(cupsize_linux preset triplet qemu units)
  set(program ${CUPSIZE_BUILDS}/${preset}/cupsize)
  set(run "")
  set(static_runner "")
  if(qemu)
    find_program(CXX_${preset} ${triplet}-g++)
    # The runner of the transcripts, and a static one to take into the empty root.
    find_program(QEMU_${preset} NAMES ${qemu} ${qemu}-static)
    find_program(QEMU_STATIC_${preset} NAMES ${qemu}-static)
    if(NOT CXX_${preset} OR NOT QEMU_${preset})
      cupsize_skip(${preset}_tests ${preset} CUPSIZE_REQUIRE_QEMU
                   "${triplet}-g++ (g++-${triplet}) and ${qemu} (qemu-user)")
      return()
    endif()
    set(run "${QEMU_${preset}} ")
    set(static_runner ${QEMU_STATIC_${preset}})
    if(NOT QEMU_STATIC_${preset})
      set(static_runner ${qemu}-static)  # not here: the empty root test says so
    endif()
  endif()
  cupsize_target(${preset} ${program})

  # Every dialogue test, and of the resource tests the one about the program
  # (the memory one would measure qemu).
  set(transcripts dialogue_tests)
  set(huge_answers resource_tests --gtest_filter=DialogueLimits.HugeAnswersAreReadWhole)
  foreach(part transcripts huge_answers)
    cupsize_target_test(${preset} ${preset}_${part} COMMAND ${${part}}
      PROPERTIES TIMEOUT 600 ENVIRONMENT "CUPSIZE_RUN=${run}${program}")
  endforeach()
  cupsize_target_test(${preset} ${preset}_is_static
    COMMAND sh -c "'${FILE_COMMAND}' -L '${program}' | tee /dev/stderr | grep -Eq 'statically linked|static-pie linked'")
  cupsize_target_test(${preset} ${preset}_in_an_empty_root
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/empty_root_test.sh ${program} ${CMAKE_SOURCE_DIR}/tests/golden
            ${static_runner}
    PROPERTIES SKIP_RETURN_CODE 77)
  if(units)
    cupsize_target_test(${preset} ${preset}_units
      COMMAND ${QEMU_${preset}} ${CUPSIZE_BUILDS}/${preset}/unit_tests
      PROPERTIES TIMEOUT 600)
  endif()
endfunction()

cupsize_linux(portable "" "" OFF)
cupsize_linux(aarch64 aarch64-linux-gnu qemu-aarch64 OFF)
cupsize_linux(armhf arm-linux-gnueabihf qemu-arm OFF)
cupsize_linux(i686 i686-linux-gnu qemu-i386 ON)
