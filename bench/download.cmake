# bench/download_bench.sh: a large download through fetchtofile against curl.
add_executable(fetch_bench ${CMAKE_CURRENT_LIST_DIR}/fetch_bench.cpp)
target_link_libraries(fetch_bench PRIVATE drovalinte_core)
