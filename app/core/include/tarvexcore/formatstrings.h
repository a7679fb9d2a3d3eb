#pragma once
// The one filler of the string table's printf-style texts.

#include <QString>
#include <QStringList>

namespace tarvex {

// A printf-like text whose "%s" are replaced by args in order ("%%" is "%").
QString FormatStrings(const QString& format, const QStringList& args);

}  // namespace tarvex
