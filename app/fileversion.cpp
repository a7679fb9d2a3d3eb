/*
 * Reads a library's version text and grades its major and minor numbers against those the program
 * expects. CheckFileVersion joins the two steps, with the reader passed in so that the source of
 * the text can be exchanged.
 */
#include "fileversion.h"

#include <grendal/version.h>

#include "tarvexshared/numbertext.h"
#include "vessany.h"

namespace tarvex {

int CompareFileVersion(const QString& found, const QString& expected) {
    if (found.isEmpty()) return 0;
    auto split = [](const QString& text, int& major, int& minor) {
        const int dot = text.indexOf('.');
        major = LeadingInt(dot < 0 ? text : text.left(dot));
        // A text without a dot has minor 0, so "2" compares as 2.0.
        minor = dot < 0 ? 0 : LeadingInt(text.mid(dot + 1));
    };
    int foundMajor, foundMinor, expectedMajor, expectedMinor;
    split(found, foundMajor, foundMinor);
    split(expected, expectedMajor, expectedMinor);
    if (foundMajor > expectedMajor) return -1;
    if (foundMajor < expectedMajor) return -2;
    if (foundMinor < expectedMinor) return -3;
    return 0;
}

int CheckFileVersion(const QString& file, const QString& expected, const VersionReader& reader) {
    // An empty reader gives an empty text, which counts as acceptable.
    return CompareFileVersion(reader ? reader(file) : QString(), expected);
}

QString ReadFileVersion(const QString& file) {
    if (file == QLatin1String("Grendal")) return QString::fromLatin1(GrendalFileVersion());
    return VessanyLibrary::ReadVersion(file);
}

}  // namespace tarvex
