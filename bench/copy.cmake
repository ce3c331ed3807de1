# bench/copy_bench.sh: copywithprogress against cp and one sync.
add_executable(copy_bench_driver ${CMAKE_CURRENT_LIST_DIR}/copy_bench_driver.cpp)
target_link_libraries(copy_bench_driver PRIVATE drovalinte_core)
