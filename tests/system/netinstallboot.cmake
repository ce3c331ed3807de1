# Real boot of a network installer made through its recipe: Debian's netboot
# installer served by nginx inside the install guest, then the stick booted.
# Label "boot"; needs the guest of the boot tests and the netboot package.
add_test(NAME system.boot_debian-netinstall
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/boot-netinstall.sh ${CMAKE_BINARY_DIR}/tests/system/boot
          $<TARGET_FILE:drovalinte>
          ${CMAKE_BINARY_DIR}/tests/debian-package-cache/debian-installer-12-netboot-amd64/root)
set_tests_properties(system.boot_debian-netinstall PROPERTIES
  FIXTURES_REQUIRED "bootguest;netbootpackage" LABELS boot TIMEOUT 900)
