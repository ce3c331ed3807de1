# The network-installer tests against servers need the files of Debian's
# netboot installer (tests/fixtures/debianpackages.cmake).
set_tests_properties(download.tst_netinstallservers PROPERTIES FIXTURES_REQUIRED netbootpackage)
