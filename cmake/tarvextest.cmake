# tarvex_add_test: builds one test program and registers it with CTest.
#
#   tarvex_add_test(NAME <library>_<topic>_test
#                   SOURCES file.cpp ...
#                   [LIBS target ...] [INCLUDES dir ...] [DEFINES NAME=value ...]
#                   [ENV VAR=value ...] [DEPENDS target ...] [TIMEOUT seconds]
#                   [RESOURCE_LOCK name]
#                   [QT] [OWN_MAIN] [THREADS] [WORKING_DIRECTORY dir])
#
# A GoogleTest program links gtest_main (or only gtest with OWN_MAIN, when it
# brings its own main) and has each of its tests registered by name. A QT
# program is a Qt Test program: it is registered as one test and runs on the
# offscreen platform. Every test runs with the ENV values given, and in the time zone
# the programs keep (TARVEX_LOCAL_TIME_ZONE, below) unless ENV names a TZ. A THREADS program
# tests code that two threads touch: it carries the label "threads" and
# scripts/ci.d/threads.sh runs it again under ThreadSanitizer and AddressSanitizer.
# TIMEOUT is 300 seconds unless given. Programs that name the same RESOURCE_LOCK never
# run at the same time (the ones that write and read files of hundreds of megabytes:
# side by side on a busy disk each takes minutes).

# The zone the programs name in TZ at start when the user set none (KeepLocalTimeZone,
# tarvexshared/clock.h): the system's zone file, which the C library then reads once
# instead of at every conversion of a local time. The tests run in it as the programs do.
set(TARVEX_LOCAL_TIME_ZONE ":/etc/localtime")

function(tarvex_add_test)
  cmake_parse_arguments(T "QT;OWN_MAIN;THREADS" "NAME;TIMEOUT;WORKING_DIRECTORY;RESOURCE_LOCK"
                        "SOURCES;LIBS;INCLUDES;DEFINES;ENV;DEPENDS" ${ARGN})
  if(NOT T_NAME MATCHES "^[a-z0-9]+_[a-z0-9_]+_test$")
    message(FATAL_ERROR "test target ${T_NAME}: name it <library>_<topic>_test")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${T_INCLUDES})
  target_compile_definitions(${T_NAME} PRIVATE ${T_DEFINES})
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  # The heaviest programs take a minute or two when the machine is busy with other work
  # (scripts/test-under-load); a hang still ends within five.
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_ENV MATCHES "(^|;)TZ=")
    list(APPEND T_ENV "TZ=${TARVEX_LOCAL_TIME_ZONE}")
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(T_THREADS)
    set_property(GLOBAL APPEND PROPERTY TARVEX_THREAD_TESTS ${T_NAME})
  endif()
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
    if(T_RESOURCE_LOCK)
      set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
    endif()
    if(T_THREADS)
      set_tests_properties(${T_NAME} PROPERTIES LABELS threads)
    endif()
  else()
    if(T_OWN_MAIN)
      target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest)
    else()
      target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
    endif()
    set(props TIMEOUT ${T_TIMEOUT})
    if(T_RESOURCE_LOCK)
      list(APPEND props RESOURCE_LOCK ${T_RESOURCE_LOCK})
    endif()
    if(T_THREADS)
      list(APPEND props LABELS threads)
    endif()
    if(T_ENV)
      list(JOIN T_ENV "\\;" env)
      list(APPEND props ENVIRONMENT "${env}")
    endif()
    gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
                         DISCOVERY_TIMEOUT 30 PROPERTIES ${props})
  endif()
endfunction()
