# A stick that fails or stops taking writes in the middle of an install, in
# the guest of the boot tests (see stall-case.sh): the run must end, failed,
# within the stall time and a minute after its writes start failing
# (*-fault) or are held (*-hold); the same install without the fault must
# succeed (*-nofault).  A disk that holds every write to its first MiB
# (*-bootcode-hold): the run's process must end, failed and naming the boot
# flag's and the boot code's steps, within the flag tool's time limit plus
# the stall time and a minute after the tool starts.  The guest is ended
# 600 s after it starts (660 s in the boot-code cases).
foreach(case ext4-fault fat-fault ext4-hold fat-hold ext4-nofault fat-nofault
             fat-bootcode-hold ext4-bootcode-hold)
  add_test(NAME system.boot_stall-${case}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/stall-case.sh ${CMAKE_BINARY_DIR}/tests/system/boot ${case}
            $<TARGET_FILE:drovalinte>)
  set_tests_properties(system.boot_stall-${case} PROPERTIES
    FIXTURES_REQUIRED bootguest LABELS boot TIMEOUT 700)
endforeach()
