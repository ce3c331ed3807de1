# ctest's verdicts on Qt Test programs (see tests/qtestverdict.cmake), read
# from ctest itself on a tiny project of small suites and of the re-launch
# test with a stand-in front-end.
add_executable(verdictprobe ${CMAKE_CURRENT_LIST_DIR}/verdictprobe.cpp)
target_link_libraries(verdictprobe PRIVATE Qt6::Test)
add_test(NAME harness.skipverdict
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/skipverdict.sh $<TARGET_FILE:verdictprobe> $<TARGET_FILE:tst_relaunch>
          ${CMAKE_CURRENT_SOURCE_DIR}/qtestverdict.cmake)
set_tests_properties(harness.skipverdict PROPERTIES LABELS harness TIMEOUT 300)
