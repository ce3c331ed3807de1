# The close-during-install probe: the program's start-up with a person who
# starts an install and closes the window meanwhile (see closeprobe.cpp).
add_executable(closeprobe ${CMAKE_CURRENT_LIST_DIR}/closeprobe.cpp)
target_link_libraries(closeprobe PRIVATE drovalinte_core)
add_dependencies(tst_closeduringinstall closeprobe)
target_compile_definitions(tst_closeduringinstall PRIVATE CLOSEPROBE="$<TARGET_FILE:closeprobe>")
