# Runs when installing (install(SCRIPT) in CMakeLists.txt), once the prefix is final:
# writes the desktop entries and the machine-wide values, which name installed folders,
# and installs them (file(INSTALL) honours DESTDIR).

function(tarvex_installed out dir)
  cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
             OUTPUT_VARIABLE path)
  string(REGEX REPLACE "/$" "" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A desktop entry's Exec value for a program path: quoted, with what the quoting reserves
# escaped, then the string type's own escaping of backslashes; % doubled.
function(tarvex_desktop_exec out path)
  string(REPLACE "\\" "\\\\" q "${path}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" q "${q}")
  endforeach()
  string(REPLACE "\\" "\\\\" q "${q}")
  string(REPLACE "%" "%%" q "${q}")
  set(${out} "\"${q}\"" PARENT_SCOPE)
endfunction()

# A value of the machine-wide files: quoted as QSettings reads it, so that any text
# (commas, leading blanks) stays one string; nothing for an empty one.
function(tarvex_ini_value out text)
  if(text STREQUAL "")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\" q "${text}")
  string(REPLACE "\"" "\\\"" q "${q}")
  set(${out} "\"${q}\"" PARENT_SCOPE)
endfunction()

# A work folder of this destination's own: installs into other prefixes may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(TARVEX_WORK "${TARVEX_WORK}/${destination}")

tarvex_installed(bindir "${TARVEX_BINDIR}")
tarvex_installed(appdir "${TARVEX_DATAROOTDIR}/applications")
tarvex_installed(confdir "${TARVEX_CONFDIR}")
file(MAKE_DIRECTORY "${TARVEX_WORK}/Halvorix")

list(GET TARVEX_DESKTOP_IDS 0 id_tarvex)
list(GET TARVEX_DESKTOP_IDS 1 id_calderin)
foreach(entry "tarvexovra;${id_tarvex};Tarvex" "calderin;${id_calderin};Calderin")
  list(GET entry 0 template)
  list(GET entry 1 TARVEX_ICON)
  list(GET entry 2 program)
  tarvex_desktop_exec(TARVEX_EXEC "${bindir}/${program}")
  configure_file("${TARVEX_SOURCE}/${template}.desktop.in" "${TARVEX_WORK}/${TARVEX_ICON}.desktop"
                 @ONLY)
  file(INSTALL "${TARVEX_WORK}/${TARVEX_ICON}.desktop" DESTINATION "${appdir}")
endforeach()

tarvex_ini_value(folder "${bindir}")
tarvex_ini_value(web "${TARVEX_WEB_SITE}")
tarvex_ini_value(page "${TARVEX_UPDATE_PAGE}")
set(note "; Written by the installation; the programs only read it.")
file(WRITE "${TARVEX_WORK}/Halvorix.conf"
  "${note}\n; The folders of the dialer, the rate updater and the program.\n"
  "[General]\nCalderin!=${folder}\nFennick!=${folder}\nTarvex!Ovra=${folder}\n")
file(WRITE "${TARVEX_WORK}/Halvorix/Tarvex!Ovra.conf"
  "${note}\n; Update Page is appended to Web Site after a \"/\".\n"
  "[Settings]\nWeb Site=${web}\nUpdate Page=${page}\n")
file(WRITE "${TARVEX_WORK}/Halvorix/Calderin!.conf"
  "${note}\n[Settings]\nWeb Site=${web}\n")
file(INSTALL "${TARVEX_WORK}/Halvorix.conf" DESTINATION "${confdir}")
file(INSTALL "${TARVEX_WORK}/Halvorix/Tarvex!Ovra.conf" "${TARVEX_WORK}/Halvorix/Calderin!.conf"
     DESTINATION "${confdir}/Halvorix")
file(REMOVE_RECURSE "${TARVEX_WORK}")
