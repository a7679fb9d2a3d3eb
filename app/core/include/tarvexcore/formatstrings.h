#pragma once
// The one filler of the string table's printf-style texts; the code reaches each of them
// through its accessor in "tarvexcore/textformats.h" (written from app/texts/formats.txt),
// which turns the arguments into text.

#include <QString>
#include <QStringList>

namespace tarvex {

// A printf-like text whose placeholders ("%s", "%d", "%u", "%f", "%.<n>f") are replaced by
// args in order ("%%" is "%"); a placeholder past the last argument becomes empty.
QString FormatStrings(const QString& format, const QStringList& args);

}  // namespace tarvex
