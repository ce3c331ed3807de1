# bench/extract_bench.sh: whole-image extraction through extractmany against
# one `7z x`.
add_executable(extract_bench ${CMAKE_CURRENT_LIST_DIR}/extract_bench.cpp)
target_link_libraries(extract_bench PRIVATE drovalinte_core)
