#pragma once
// Where a program finds the files an installation puts apart from it. In the build tree
// everything lies in the program's own folder (build/bin). An installed tree
// (`cmake --install`) has the programs in <prefix>/bin, the data files (the text
// library, the dialer's help page) in <prefix>/share/TarvexOvra and the machine-wide
// values in <prefix>/etc/xdg; the build compiles in where those folders lie as seen
// from the programs' folder.

#include <QString>

namespace tarvex::installation {

// A data file of the programs: beside the program when it is there, else in the
// installation's data folder when it is there, else (neither) the path beside the program.
QString DataFilePath(const QString& name, const QString& programFolder);
QString DataFilePath(const QString& name);  // of the running program

// The installation's folder of machine-wide values (<prefix>/etc/xdg) when the program in
// programFolder runs from an installed tree that has one; empty otherwise.
QString ConfigFolder(const QString& programFolder);

// A machine-wide value from the files of a folder laid out like /etc/xdg:
// "Halvorix.conf" (application empty) or "Halvorix/<application>.conf". Empty when the
// file or the value is missing.
QString ReadConfigValue(const QString& folder, const QString& application, const QString& key);

// A machine-wide value for the program in programFolder (Settings::GetMachineString): its
// installed tree's own when that is not empty, else the system's (QSettings system scope,
// /etc/xdg), so that /etc/xdg can give what an installation left empty. Empty when
// neither has it.
QString MachineValue(const QString& programFolder, const QString& application, const QString& key);

// The web address the build was configured with (-DTARVEX_WEB_SITE), empty without one.
// Tests set another.
QString BuildWebSite();
void SetBuildWebSite(const QString& address);

// Whether the commands that open the maker's web address have one to open: the
// installation's value (`installed`, a machine-wide "Web Site"), or else a build made with
// one (whose installation then lacks its value: the commands say so when used).
bool HasWebAddress(const QString& installed);

}  // namespace tarvex::installation
