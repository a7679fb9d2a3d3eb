# The reports screen: an invoice's calls as graphs, printed through Qt's print support.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(TarvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports.h
  ${CMAKE_CURRENT_LIST_DIR}/reportsdata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reportsdata.h
)
target_link_libraries(TarvexApp PRIVATE Qt6::PrintSupport)

tarvex_add_test(NAME tarvex_reports_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/reports_test.cpp
  LIBS TarvexTestSupport Qt6::PrintSupport
  DEFINES TARVEX_SNAPSHOT_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/snapshots")
set_target_properties(tarvex_reports_test PROPERTIES AUTOMOC ON)

# The calendar-day arithmetic of the reports across daylight-saving changes.
tarvex_add_test(NAME tarvex_reportszone_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/reportszone_test.cpp
  LIBS TarvexApp
  ENV TZ=America/New_York)
