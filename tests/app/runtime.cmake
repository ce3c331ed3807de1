# The child-process probe of the runtime-service tests.
add_executable(runtime_probe ${CMAKE_CURRENT_LIST_DIR}/runtime_probe.cpp)
target_link_libraries(runtime_probe PRIVATE drovalinte_core)
foreach(test tst_fileroutines tst_progress)
  if(TARGET ${test})
    add_dependencies(${test} runtime_probe)
    target_compile_definitions(${test} PRIVATE RUNTIME_PROBE="$<TARGET_FILE:runtime_probe>")
  endif()
endforeach()
