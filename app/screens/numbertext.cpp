/*
 * Turns the start of a typed text into a number. SkipSign steps over blanks and a sign, then each
 * reader takes characters until one does not fit and ignores the rest, so neither reports a
 * failure.
 */
#include "screens/numbertext.h"

#include <climits>

namespace tarvex {

namespace {
// Index of the first character after leading blanks and an optional sign.
qsizetype SkipSign(const QString& text, bool& negative) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}
}  // namespace

int LeadingInt(const QString& text) {
    bool negative = false;
    long long value = 0;
    for (qsizetype i = SkipSign(text, negative); i < text.size() && text[i].isDigit(); ++i) {
        if (text[i] > '9') break;  // other scripts' digits are no digits here
        value = value * 10 + (text[i].unicode() - '0');
        // Held at the limit so that more digits cannot overflow the 64-bit value: "-99999999999"
        // gives -2147483647.
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

double LeadingDouble(const QString& text) {
    bool negative = false;
    qsizetype i = SkipSign(text, negative);
    const qsizetype start = i;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    const QString number = text.mid(start, i - start);
    bool ok = false;
    const double value = number.toDouble(&ok);  // the C locale
    if (!ok) return 0.0;
    return negative ? -value : value;
}

}  // namespace tarvex
