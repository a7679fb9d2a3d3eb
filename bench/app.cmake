# Main program: start-up in process with 20 invoices of 500 calls (main menu painted),
# and a switch between two screens already made.
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_app ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp)
  target_link_libraries(bench_app PRIVATE TarvexTestSupport benchmark::benchmark)
endif()
