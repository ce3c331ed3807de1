# A stick that starts failing in the middle of an install, in the guest of
# the boot tests (see stall-case.sh): the run must end, failed, within the
# stall time and a minute after the fault; the same install without the
# fault must succeed.  The guest is ended 600 s after it starts.
foreach(case ext4-fault fat-fault ext4-nofault fat-nofault)
  add_test(NAME system.boot_stall-${case}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/stall-case.sh ${CMAKE_BINARY_DIR}/tests/system/boot ${case}
            $<TARGET_FILE:drovalinte>)
  set_tests_properties(system.boot_stall-${case} PROPERTIES
    FIXTURES_REQUIRED bootguest LABELS boot TIMEOUT 700)
endforeach()
