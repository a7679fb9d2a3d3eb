#pragma once
// The version check of the libraries the program relies on: the controls library (its
// file version, "1.1") and the text library (its version line, "1.0").

#include <QString>
#include <functional>

namespace tarvex {

// Reads a file's version text; an empty text when it has none.
using VersionReader = std::function<QString(const QString& file)>;

// Compares the major and minor numbers of the version text found with those expected:
// 0 acceptable (same major, minor not lower, or no version text), -1 major higher,
// -2 major lower, -3 same major and minor lower. "1.1.0.5" compares as 1.1.
int CompareFileVersion(const QString& found, const QString& expected);
int CheckFileVersion(const QString& file, const QString& expected, const VersionReader& reader);
// The reader of the program: "Grendal" answers the controls library's file version, any
// other name is a text library file whose first line is "version <text>".
QString ReadFileVersion(const QString& file);

}  // namespace tarvex
