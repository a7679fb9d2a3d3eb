# Analysis screen: from choosing a phone line of 10,000 generated calls to the painted
# ranking (the rating job on the worker, the sheet, the chart and the summary).
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp)
  target_link_libraries(bench_analysis PRIVATE TarvexTestSupport benchmark::benchmark)
endif()
