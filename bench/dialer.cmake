# The dialer's calls log: a call file of 40,000 and of 400,000 calls, from the command to
# the dialog on show (counter shown_ms) and to every row in.
if(TARGET CalderinApp)
  add_executable(bench_callslog ${CMAKE_CURRENT_LIST_DIR}/callslog_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/qtbench.h)
  target_link_libraries(bench_callslog PRIVATE CalderinApp benchmark::benchmark)
  set_target_properties(bench_callslog PROPERTIES AUTOMOC ON)
endif()
