/*
 * Fills placeholders in one pass over the format, so a percent sign inside an argument is not
 * taken for one.
 */
#include "formatstrings.h"

namespace tarvex {

QString FormatStrings(const QString& format, const QStringList& args) {
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // "%s", "%d", "%u", "%f" or "%.<n>f": the next argument, already made text.
            qsizetype end = i + 1;
            // Takes a single digit: for "%.2f" at i = 0, end moves from 1 to 3, the 'f'.
            if (end + 2 < format.size() && format[end] == '.' && format[end + 1].isDigit() &&
                format[end + 2] == 'f')
                end += 2;
            if (QStringLiteral("sduf").contains(format[end])) {
                out += args.value(next++);
                i = end;
                continue;
            }
        }
        // An unknown placeholder or a lone final percent sign stays as written.
        out += format[i];
    }
    return out;
}

}  // namespace tarvex
