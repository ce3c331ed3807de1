# The child-process probe of the download tests.
add_executable(fetch_probe ${CMAKE_CURRENT_LIST_DIR}/fetch_probe.cpp)
target_link_libraries(fetch_probe PRIVATE drovalinte_core)
if(TARGET tst_fetchservers)
  add_dependencies(tst_fetchservers fetch_probe)
  target_compile_definitions(tst_fetchservers PRIVATE FETCH_PROBE="$<TARGET_FILE:fetch_probe>")
  set_tests_properties(download.tst_fetchservers PROPERTIES TIMEOUT 300)
endif()
