# The frame's background jobs (invoice builds, ratings, the check of one entry call) and
# their tests.
set(tarvex_jobs ${CMAKE_CURRENT_LIST_DIR}/../jobs)
target_sources(TarvexApp PRIVATE
  ${tarvex_jobs}/checkcall.cpp
  ${tarvex_jobs}/checkcall.h
  ${tarvex_jobs}/discrepancydialog.cpp
  ${tarvex_jobs}/discrepancydialog.h
  ${tarvex_jobs}/invoicebuild.cpp
  ${tarvex_jobs}/invoicebuild.h
  ${tarvex_jobs}/jobrating.cpp
  ${tarvex_jobs}/jobrating.h
  ${tarvex_jobs}/jobs.cpp
  ${tarvex_jobs}/jobs.h
  ${tarvex_jobs}/ratingjob.h
)

tarvex_add_test(NAME tarvex_jobs_test QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/jobs_test.cpp
  LIBS TarvexTestSupport
  DEFINES TARVEX_SNAPSHOT_DIR="${CMAKE_CURRENT_LIST_DIR}/../tests/snapshots")
set_target_properties(tarvex_jobs_test PROPERTIES AUTOMOC ON)
