# The check-box list: a line's 100,000 calls filled in as the entry screens fill them,
# sorted, and painted.
if(TARGET Grendal)
  add_executable(bench_listctrl ${CMAKE_CURRENT_LIST_DIR}/listctrl_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/offscreen.h)
  target_link_libraries(bench_listctrl PRIVATE Grendal TarvexSharedCore benchmark::benchmark)
endif()
