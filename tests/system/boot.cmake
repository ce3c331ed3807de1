# Real boots: drovalinte installs onto a disk image inside a qemu guest, and
# the disk is then booted in qemu.  Label "boot"; the cases run in parallel
# after one set-up test that prepares the guest and the images.
set(BOOT_DIR ${CMAKE_BINARY_DIR}/tests/system/boot)
set(BOOT_SCRIPTS ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME system.boot_prepare COMMAND bash ${BOOT_SCRIPTS}/boot-prepare.sh ${BOOT_DIR})
set_tests_properties(system.boot_prepare PROPERTIES
  FIXTURES_SETUP bootguest LABELS boot TIMEOUT 300)

foreach(case fat-menu ext4-menu fat-native ext4-native floppy-memdisk fat-kernel fat-kernel-only fat-docs
             fat-installer-fails fat-too-small minix-refused recipe-memdisk ext4-relabel usb-fat
             fat-poweroff ext4-poweroff fat-bootcode-eio)
  add_test(NAME system.boot_${case}
    COMMAND bash ${BOOT_SCRIPTS}/boot-case.sh ${BOOT_DIR} ${case} $<TARGET_FILE:drovalinte>)
  set_tests_properties(system.boot_${case} PROPERTIES
    FIXTURES_REQUIRED bootguest LABELS boot TIMEOUT 400)
endforeach()

# The hard-disk install booted: GRUB 2 (and GRUB legacy) on a host disk made
# in the guest, the program's entries chosen on GRUB's serial console; and
# one whose root file system refuses every write, which must fail.
foreach(case grub2-root grub2-bootpart legacy-root grub2-poweroff grub2-root-eio)
  add_test(NAME system.boot_hd-${case}
    COMMAND bash ${BOOT_SCRIPTS}/harddisk-boot.sh ${BOOT_DIR} ${case} $<TARGET_FILE:drovalinte>)
  set_tests_properties(system.boot_hd-${case} PROPERTIES
    FIXTURES_REQUIRED bootguest LABELS boot TIMEOUT 500)
endforeach()
