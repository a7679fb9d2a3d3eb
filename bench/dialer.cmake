# The dialer's calls log: a call file of 40,000 and of 400,000 calls, from the command to
# the dialog on show (counter shown_ms) and to every row in, and the longest stall of the
# window's thread meanwhile (counter stall_ms).
if(TARGET CalderinApp)
  add_executable(bench_callslog ${CMAKE_CURRENT_LIST_DIR}/callslog_bench.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/qtbench.h
                               ${CMAKE_CURRENT_LIST_DIR}/stallwatch.h)
  target_link_libraries(bench_callslog PRIVATE CalderinApp benchmark::benchmark)
  set_target_properties(bench_callslog PROPERTIES AUTOMOC ON)
endif()
