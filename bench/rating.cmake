# Rating service: an invoice of 10,000 calls under every plan.
if(TARGET Pomelor AND TARGET Brix AND TARGET Torvik)
  add_executable(bench_rating ${CMAKE_CURRENT_LIST_DIR}/rating_bench.cpp)
  target_link_libraries(bench_rating PRIVATE Pomelor benchmark::benchmark)
endif()
