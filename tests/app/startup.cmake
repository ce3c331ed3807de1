# The start-up probe: the program's start-up with a watcher that records what
# each instance received and saw (see startupprobe.cpp).
add_executable(startupprobe ${CMAKE_CURRENT_LIST_DIR}/startupprobe.cpp)
target_link_libraries(startupprobe PRIVATE drovalinte_core)

foreach(test tst_relaunch tst_uninstaller)
  add_dependencies(${test} startupprobe)
  target_compile_definitions(${test} PRIVATE STARTUPPROBE="$<TARGET_FILE:startupprobe>")
endforeach()

# Catalogues are built at test time from .ts texts the test writes.
target_compile_definitions(tst_startup PRIVATE
  RCC_BINARY="$<TARGET_FILE:Qt6::rcc>")

# A picture of the window as a desktop shows it, under Xvfb.
add_test(NAME app.screenshot
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/screenshot.sh $<TARGET_FILE:startupprobe>
          ${CMAKE_CURRENT_BINARY_DIR}/drovalinte-window.png)
set_tests_properties(app.screenshot PROPERTIES LABELS app TIMEOUT 120)
