#pragma once
// The one filler of the string table's printf-style texts. It is the core's own: the code
// reaches each such text only through its accessor in "tarvexcore/textformats.h" (written
// from app/texts/formats.txt), which turns the arguments into text, so that a text and its
// use cannot differ.

#include <QString>
#include <QStringList>

namespace tarvex {

// A printf-like text whose placeholders ("%s", "%d", "%u", "%f", "%.<n>f") are replaced by
// args in order ("%%" is "%"); a placeholder past the last argument becomes empty.
QString FormatStrings(const QString& format, const QStringList& args);

}  // namespace tarvex
