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
  ${CMAKE_CURRENT_LIST_DIR}/phonerules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phonerules.h
  ${CMAKE_CURRENT_LIST_DIR}/wizarddates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizarddates.h
  ${CMAKE_CURRENT_LIST_DIR}/wizardwriteback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wizardwriteback.h
)
target_include_directories(TarvexEntryRules PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(TarvexEntryRules PUBLIC OrblyRating Orbly Pomelor TarvexShared Qt6::Core)
target_link_libraries(TarvexApp PUBLIC TarvexEntryRules)

tarvex_add_test(NAME tarvex_entryrules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/entryrules_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/wizardrules_test.cpp
  LIBS TarvexEntryRules)

target_sources(TarvexApp PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/allcalls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/allcalls.h
  ${CMAKE_CURRENT_LIST_DIR}/basicsetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/basicsetup.h
  ${CMAKE_CURRENT_LIST_DIR}/callentry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/callentry.h
  ${CMAKE_CURRENT_LIST_DIR}/dialogtour.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogtour.h
  ${CMAKE_CURRENT_LIST_DIR}/imagelist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/imagelist.h
  ${CMAKE_CURRENT_LIST_DIR}/invoicemgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoicemgr.h
  ${CMAKE_CURRENT_LIST_DIR}/invoicewizard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/invoicewizard.h
  ${CMAKE_CURRENT_LIST_DIR}/linedialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/linedialog.h
  ${CMAKE_CURRENT_LIST_DIR}/managerform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/managerform.h
  ${CMAKE_CURRENT_LIST_DIR}/managerlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/managerlist.h
  ${CMAKE_CURRENT_LIST_DIR}/phonemgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phonemgr.h
  ${CMAKE_CURRENT_LIST_DIR}/roughestimate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/roughestimate.h
  ${CMAKE_CURRENT_LIST_DIR}/singlecall.cpp
  ${CMAKE_CURRENT_LIST_DIR}/singlecall.h
  ${CMAKE_CURRENT_LIST_DIR}/typicalday.cpp
  ${CMAKE_CURRENT_LIST_DIR}/typicalday.h
  ${CMAKE_CURRENT_LIST_DIR}/updown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/updown.h
)

set(tarvex_entry_snapshots TARVEX_SNAPSHOT_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/snapshots")
foreach(topic phonelines invoices callentry)
  tarvex_add_test(NAME tarvex_${topic}_test QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/${topic}_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/entryfixture.h
    INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests
    LIBS TarvexTestSupport DEFINES ${tarvex_entry_snapshots})
  set_target_properties(tarvex_${topic}_test PROPERTIES AUTOMOC ON)
endforeach()

# A new user's session over the real store, generator, rating service and jobs.
tarvex_add_test(NAME tarvex_dataentryacceptance_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/dataentryacceptance_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/entryfixture.h
  INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests
  LIBS TarvexTestSupport
  ENV TZ=America/New_York)
set_target_properties(tarvex_dataentryacceptance_test PROPERTIES AUTOMOC ON)
