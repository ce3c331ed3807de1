# The configuration readers on Debian's own boot configurations: the netboot
# installer's and the GRUB rescue image's (tests/fixtures/debianpackages.cmake).
set_tests_properties(install.tst_debianbootcfgs PROPERTIES FIXTURES_REQUIRED "netbootpackage;grubrescuepackage")
