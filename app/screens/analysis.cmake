# The analysis screen: the ranking of plans for one invoice and phone line, shown in a
# sheet or a bar chart, printed through Qt's print support.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(TarvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/analysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysis.h
  ${CMAKE_CURRENT_LIST_DIR}/analysispaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysisranking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analysisranking.h
)
target_link_libraries(TarvexApp PRIVATE Qt6::PrintSupport)

set(tarvex_app_tests ${CMAKE_CURRENT_LIST_DIR}/../tests)
tarvex_add_test(NAME tarvex_analysis_test QT SOURCES ${tarvex_app_tests}/analysis_test.cpp
  LIBS TarvexTestSupport Qt6::PrintSupport
  DEFINES TARVEX_SNAPSHOT_DIR="${tarvex_app_tests}/snapshots")
set_target_properties(tarvex_analysis_test PROPERTIES AUTOMOC ON)

# From a built invoice to the painted ranking and a printed page, with the real job,
# generator, rating service, engine and geography.
find_program(TARVEX_PDFTOTEXT pdftotext)
tarvex_add_test(NAME tarvex_analysisacceptance_test QT
  SOURCES ${tarvex_app_tests}/analysisacceptance_test.cpp
  LIBS TarvexTestSupport Qt6::PrintSupport
  DEFINES TARVEX_PDFTOTEXT="${TARVEX_PDFTOTEXT}")
set_target_properties(tarvex_analysisacceptance_test PROPERTIES AUTOMOC ON)
