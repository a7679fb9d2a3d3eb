# Geography library: prefix lookup and call information.
add_executable(bench_geography ${CMAKE_CURRENT_LIST_DIR}/geography_bench.cpp)
target_link_libraries(bench_geography PRIVATE torvik_static benchmark::benchmark)
