# The two share qtbench.h: the calls of their invoices and their main.

# Main program: start-up in process with 20 invoices of 500 calls (main menu painted), the
# start of a new process with a built invoice at the bound, and a switch between two
# screens already made.
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_app ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/qtbench.h
                           ${CMAKE_CURRENT_LIST_DIR}/boundfiles.h)
  target_link_libraries(bench_app PRIVATE TarvexTestSupport TarvexCoreTestSupport
                                          benchmark::benchmark)
endif()

# Analysis screen: from choosing a phone line of 10,000 generated calls to the painted
# ranking (the rating job on the worker, the sheet, the chart and the summary).
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_bench.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/qtbench.h)
  target_link_libraries(bench_analysis PRIVATE TarvexTestSupport benchmark::benchmark)
endif()

# Recorded calls imported into a rough estimate at the call bound: condensing 100,000
# calls to 10,000 numbers, and an import of calls the estimate holds already.
if(TARGET TarvexCore)
  add_executable(bench_condense ${CMAKE_CURRENT_LIST_DIR}/condense_bench.cpp)
  target_link_libraries(bench_condense PRIVATE TarvexCore benchmark::benchmark)
endif()

# All-calls entry screen: opening a line of 100,000 calls (to four numbers, and a user's
# bill of distinct numbers) until the screen is painted with every call listed, and a row
# clicked then Remove Call (twice), Update Call and Add New Call on that line, each from the
# mouse's click to the painted frame, beside a re-measure of every row.
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_callentry ${CMAKE_CURRENT_LIST_DIR}/callentry_bench.cpp
                                 ${CMAKE_CURRENT_LIST_DIR}/qtbench.h)
  target_link_libraries(bench_callentry PRIVATE TarvexTestSupport benchmark::benchmark)
endif()

# The store's load of one invoice at the call bound (a user's built invoice and the one
# with the longest names), each load in a new process beside a streamed read of the file
# and a careful reader's.
if(TARGET TarvexCoreTestSupport)
  add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/boundfiles.h)
  target_link_libraries(bench_store PRIVATE TarvexCoreTestSupport benchmark::benchmark)
endif()

# Names mended at start from damaged files: 4,000 phone lines of one name, names of 1 MB.
if(TARGET TarvexCore)
  add_executable(bench_namemend ${CMAKE_CURRENT_LIST_DIR}/namemend_bench.cpp)
  target_link_libraries(bench_namemend PRIVATE TarvexCore benchmark::benchmark)
endif()

# Phone Lines over a damaged file of 4,000 lines: from the switch to the painted screen.
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_managers ${CMAKE_CURRENT_LIST_DIR}/managers_bench.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/offscreen.h)
  target_link_libraries(bench_managers PRIVATE TarvexTestSupport benchmark::benchmark)
endif()

# The window's thread at the bound: for the start, Analysis (first and cached), a rebuild
# after a date change, Call Details of 100,000 calls (opened; a row clicked and removed,
# twice; Add New Call; left after a change) and Reports, the time to the result and the
# longest stall of the window's thread (counter stall_ms).
if(TARGET TarvexTestSupport AND TARGET Tarvex)
  add_executable(bench_stalls ${CMAKE_CURRENT_LIST_DIR}/stalls_bench.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/qtbench.h
                              ${CMAKE_CURRENT_LIST_DIR}/stallwatch.h)
  target_link_libraries(bench_stalls PRIVATE TarvexTestSupport TarvexCoreTestSupport
                                           benchmark::benchmark)
endif()

# A watcher of the program's window from outside (bench/walk-at-the-bound): a _NET_WM_PING
# every 10 ms, the longest wait for an answer between two marks; pingprobe is the window
# its check (bench/pingwatch-check) stalls on purpose.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TARVEX_XCB QUIET IMPORTED_TARGET xcb)
endif()
if(TARGET PkgConfig::TARVEX_XCB)
  add_executable(pingwatch ${CMAKE_CURRENT_LIST_DIR}/pingwatch.cpp)
  target_link_libraries(pingwatch PRIVATE PkgConfig::TARVEX_XCB)
  add_executable(pingprobe ${CMAKE_CURRENT_LIST_DIR}/pingprobe.cpp)
  target_link_libraries(pingprobe PRIVATE Qt6::Widgets)
endif()
# An import of the walk's call files into its empty estimate: its time, the bar's longest
# stand, the peak memory (run under /usr/bin/time -v).
if(TARGET TarvexCore)
  add_executable(importpeak ${CMAKE_CURRENT_LIST_DIR}/importpeak.cpp)
  target_link_libraries(importpeak PRIVATE TarvexCore)
endif()
# The walk's data folder: the invoice at the bound, a line of 100,000 distinct numbers, the
# dialer's call files of 100,000 and 1,000,000 calls.
if(TARGET TarvexCoreTestSupport)
  add_executable(boundwalk ${CMAKE_CURRENT_LIST_DIR}/boundwalk.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/qtbench.h)
  target_link_libraries(boundwalk PRIVATE TarvexCoreTestSupport Qt6::Widgets benchmark::benchmark)
endif()
