# The what-if screen: one hypothetical call asked of the rating service.
target_sources(TarvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/whatif.cpp
  ${CMAKE_CURRENT_LIST_DIR}/whatif.h
  ${CMAKE_CURRENT_LIST_DIR}/whatiflines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/whatiflines.h
)

tarvex_add_test(NAME tarvex_whatif_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/whatif_test.cpp
  LIBS TarvexTestSupport
  DEFINES TARVEX_SNAPSHOT_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/snapshots")
set_target_properties(tarvex_whatif_test PROPERTIES AUTOMOC ON)
