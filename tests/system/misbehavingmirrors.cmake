# The runs against misbehaving mirrors go at once; each is stopped at two
# minutes, so the whole test needs little more.
set_tests_properties(system.tst_misbehavingmirrors PROPERTIES TIMEOUT 300)
