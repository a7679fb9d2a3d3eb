# The fence of a library without windows: configuring fails when Qt Gui or Qt Widgets
# reaches it by any link, generator expressions included. Used by TarvexCore and by the
# dialer's rules (CalderinRules).

# Every library a target links, directly or through another, into out. A link written as
# a generator expression ($<BUILD_INTERFACE:Qt6::Gui>, $<LINK_ONLY:...>) counts with every
# target it names.
function(tarvex_linked_closure target out)
  set(seen ${${out}})
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  set(names "")
  foreach(lib IN LISTS libs ilibs)
    if(lib MATCHES "\\$<")
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" words "${lib}")
      list(APPEND names ${words})
    elseif(lib)
      list(APPEND names ${lib})
    endif()
  endforeach()
  foreach(lib IN LISTS names)
    if(TARGET ${lib} AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      tarvex_linked_closure(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(tarvex_check_no_window_links target)
  set(linked "")
  tarvex_linked_closure(${target} linked)
  foreach(widgets Qt6::Widgets Qt::Widgets Qt6::Gui Qt::Gui)
    if(widgets IN_LIST linked)
      message(FATAL_ERROR "${target} links ${widgets}: it must stay without windows")
    endif()
  endforeach()
endfunction()

# Checks target once every folder is configured (a link added later counts too).
function(tarvex_fence_without_windows target)
  # A deferred call reads its arguments when it runs: the name is written in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL tarvex_check_no_window_links [[${target}]])")
endfunction()

# The folders of the Qt Gui and Qt Widgets headers, joined by "|", for a test that checks
# that no source of a library names one.
function(tarvex_qt_window_dirs out)
  set(found "")
  foreach(qt Qt6::Gui Qt6::Widgets)
    get_target_property(dirs ${qt} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      if(dir MATCHES "/Qt(Gui|Widgets)$")
        list(APPEND found ${dir})
      endif()
    endforeach()
  endforeach()
  list(JOIN found "|" found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
