# The network-installer tests against servers need the files of Debian's
# netboot installer, fetched once before any of them enters its private
# network namespace.
add_test(NAME download.netboot_package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../fixtures/debianpackage.sh
          ${CMAKE_BINARY_DIR}/tests/debian-package-cache debian-installer-12-netboot-amd64)
set_tests_properties(download.netboot_package PROPERTIES
  FIXTURES_SETUP netbootpackage LABELS download TIMEOUT 600)
set_tests_properties(download.tst_netinstallservers PROPERTIES FIXTURES_REQUIRED netbootpackage)
