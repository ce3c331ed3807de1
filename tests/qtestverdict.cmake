# ctest's verdict on a Qt Test program: one whose every test function was
# skipped is a skipped test, not a passed one.  Qt Test counts initTestCase
# and cleanupTestCase among the passed, and a skip in initTestCase ends the
# run at once, so such a run closes with one of
#   Totals: 0 passed, 0 failed, N skipped, 0 blacklisted, ...
#   PASS   : Test::cleanupTestCase()
#   Totals: 2 passed, 0 failed, N skipped, 0 blacklisted, ...
# A failure, or a single test function or row that passed, reads otherwise.
function(qtest_verdict test)
  set_property(TEST ${test} APPEND PROPERTY SKIP_REGULAR_EXPRESSION
    "\nTotals: 0 passed, 0 failed, [1-9][0-9]* skipped, 0 blacklisted,"
    "\nPASS   : [^\n]*::cleanupTestCase\\(\\)\nTotals: 2 passed, 0 failed, [1-9][0-9]* skipped, 0 blacklisted,")
endfunction()
