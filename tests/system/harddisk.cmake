# The start after a hard-disk install runs in the prepared root through a
# probe that answers the program's message boxes (see uninstallprobe.cpp).
add_executable(uninstallprobe ${CMAKE_CURRENT_LIST_DIR}/uninstallprobe.cpp)
target_link_libraries(uninstallprobe PRIVATE testsupport)
add_dependencies(tst_harddiskinstall uninstallprobe)
target_compile_definitions(tst_harddiskinstall PRIVATE UNINSTALLPROBE="$<TARGET_FILE:uninstallprobe>")
