# The layout of an installed tree (`cmake --install <build> [--prefix <folder>]`), under
# the prefix: programs in bin/, shared libraries in lib/, data files (the text library,
# the dialer's help page) in share/TarvexOvra/, desktop entries and icons in share/, the
# machine-wide values in etc/xdg/ (GNUInstallDirs names the folders). The programs find
# the data files and the machine-wide values relative to their own folder
# (shared/src/installation.cpp), so a tree works under any prefix.
include(GNUInstallDirs)
set(TARVEX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/TarvexOvra)
set(TARVEX_INSTALL_CONFDIR ${CMAKE_INSTALL_SYSCONFDIR}/xdg)

# Machine-wide values an installation writes (etc/xdg/Halvorix/Tarvex!Ovra.conf and
# Calderin!.conf, [Settings]); empty unless given, e.g. -DTARVEX_WEB_SITE=https://...
set(TARVEX_WEB_SITE "" CACHE STRING "The maker's web address an installation records")
set(TARVEX_UPDATE_PAGE "" CACHE STRING "The rate update page, relative to the web address")

# The installed folders as seen from the programs' folder (compiled into the programs).
function(tarvex_path_from_bin out dir)
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY /prefix NORMALIZE OUTPUT_VARIABLE to)
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY /prefix NORMALIZE
             OUTPUT_VARIABLE from)
  file(RELATIVE_PATH rel ${from} ${to})
  set(${out} ${rel} PARENT_SCOPE)
endfunction()
tarvex_path_from_bin(TARVEX_DATA_FROM_PROGRAM ${TARVEX_INSTALL_DATADIR})
tarvex_path_from_bin(TARVEX_CONFIG_FROM_PROGRAM ${TARVEX_INSTALL_CONFDIR})
tarvex_path_from_bin(TARVEX_LIB_FROM_PROGRAM ${CMAKE_INSTALL_LIBDIR})
