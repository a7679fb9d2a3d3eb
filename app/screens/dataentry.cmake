# Phone lines, invoices, the invoice wizard and the three call-entry screens.
#
# TarvexEntryRules holds their rules that need no window (names, date lists, the
# wizard's write-back, row texts, condensing, the typical day, the import filter, what
# leaving a screen does), tested by a GoogleTest program of its own.

add_library(TarvexEntryRules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/callrows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/callrows.h
  ${CMAKE_CURRENT_LIST_DIR}/importcalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importcalls.h
  ${CMAKE_CURRENT_LIST_DIR}/numbertext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numbertext.h
  ${CMAKE_CURRENT_LIST_DIR}/phonerules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phonerules.h
  ${CMAKE_CURRENT_LIST_DIR}/wizarddates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizarddates.h
  ${CMAKE_CURRENT_LIST_DIR}/wizardwriteback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizardwriteback.h
)
target_include_directories(TarvexEntryRules PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(TarvexEntryRules PUBLIC OrblyRating Orbly Pomelor Qt6::Core)
target_link_libraries(TarvexApp PUBLIC TarvexEntryRules)

tarvex_add_test(NAME tarvex_entryrules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/entryrules_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/wizardrules_test.cpp
  LIBS TarvexEntryRules)
