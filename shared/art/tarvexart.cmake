# tarvex_add_art: draws a program's pictures at build time and compiles them in as
# resources. See README.md beside this file.
#
#   tarvex_add_art(<name> SOURCES drawing.cpp ... [PREFIX bitmaps] [LIBS target ...]
#                  [DEFINES NAME=value ...] [TARGETS target ...])
#
# Builds the generator art_<name> from the framework and the drawing sources (LIBS and
# DEFINES go to it), runs it, and compiles what it writes (":/<PREFIX>/<id>.bmp") into
# the object library <name>.
# Link <name> into each executable that loads the pictures (TARGETS does it here):
# object files reach only the targets that link them directly.

include_guard(GLOBAL)
set(TARVEX_ART_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "The picture generator's folder")

find_package(Qt6 REQUIRED COMPONENTS Core Gui)

add_library(TarvexArtKit STATIC
  ${TARVEX_ART_DIR}/src/art.cpp
  ${TARVEX_ART_DIR}/src/bmp.cpp
  ${TARVEX_ART_DIR}/src/quantize.cpp
  ${TARVEX_ART_DIR}/include/tarvexart/art.h
  ${TARVEX_ART_DIR}/src/bmp.h
  ${TARVEX_ART_DIR}/src/quantize.h
  ${TARVEX_ART_DIR}/src/registry.h)
target_include_directories(TarvexArtKit PUBLIC ${TARVEX_ART_DIR}/include
                           PRIVATE ${TARVEX_ART_DIR}/src)
target_link_libraries(TarvexArtKit PUBLIC Qt6::Gui)

function(tarvex_add_art name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES;LIBS;DEFINES;TARGETS" ${ARGN})
  if(NOT A_SOURCES)
    message(FATAL_ERROR "tarvex_add_art(${name}): no SOURCES")
  endif()
  if(NOT A_PREFIX)
    set(A_PREFIX bitmaps)
  endif()
  string(TOLOWER "art_${name}" generator)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(qrc ${dir}/${name}.qrc)
  set(cpp ${dir}/qrc_${name}.cpp)

  add_executable(${generator} ${TARVEX_ART_DIR}/src/generatormain.cpp ${A_SOURCES})
  target_include_directories(${generator} PRIVATE ${TARVEX_ART_DIR}/src)
  target_link_libraries(${generator} PRIVATE TarvexArtKit ${A_LIBS})
  target_compile_definitions(${generator} PRIVATE ${A_DEFINES})
  set_target_properties(${generator} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})

  # In the ThreadSanitizer build the generator is no test: it would report the painting
  # threads of Qt, whose locks the sanitizer cannot see, and so stop the build.
  set(run ${generator})
  if(TARVEX_TSAN)
    set(run ${CMAKE_COMMAND} -E env TSAN_OPTIONS=report_bugs=0 $<TARGET_FILE:${generator}>)
  endif()
  add_custom_command(
    OUTPUT ${cpp} ${qrc}
    COMMAND ${run} --out ${dir}/files --prefix ${A_PREFIX} --qrc ${qrc}
            --preview ${dir}/preview
    COMMAND Qt6::rcc --name ${name} --output ${cpp} ${qrc}
    DEPENDS ${generator}
    COMMENT "Drawing the pictures of ${name}"
    VERBATIM)

  add_library(${name} OBJECT ${cpp})
  target_link_libraries(${name} PRIVATE Qt6::Core)
  foreach(t IN LISTS A_TARGETS)
    target_link_libraries(${t} PRIVATE ${name})
  endforeach()
endfunction()
