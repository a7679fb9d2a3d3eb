#include "tarvexshared/numbertext.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace tarvex {

namespace {
bool IsBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Index of the first character after leading blanks and an optional sign.
qsizetype SkipSign(const QString& text, bool& negative) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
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
    qsizetype i = SkipSign(text, negative);
    // INT_MIN lies one further from 0 than INT_MAX.
    const long long cap = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > cap) value = cap;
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
        if (IsDigit(c)) continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        break;
    }
    bool ok = false;
    // QString::toDouble reads in the C locale; it answers an infinity on overflow.
    double value = text.mid(start, i - start).toDouble(&ok);
    if (std::isinf(value))
        value = DBL_MAX;
    else if (!ok)
        value = 0.0;
    return negative ? -value : value;
}

unsigned long long LeadingDecimalTimes(const QString& text, unsigned factor,
                                       unsigned long long cap) {
    bool negative = false;
    const qsizetype start = SkipSign(text, negative);
    qsizetype wholeEnd = start;
    while (wholeEnd < text.size() && IsDigit(text[wholeEnd])) ++wholeEnd;
    qsizetype fractionEnd = wholeEnd;
    if (wholeEnd < text.size() && text[wholeEnd] == '.')
        for (++fractionEnd; fractionEnd < text.size() && IsDigit(text[fractionEnd]);) ++fractionEnd;
    if (negative || factor == 0) return 0;
    // The fraction times factor, multiplied out from its last digit to its first: what is
    // carried past the point is the whole part of the product (below factor).
    unsigned long long carried = 0;
    for (qsizetype i = fractionEnd - 1; i > wholeEnd; --i)
        carried =
            ((text[i].unicode() - '0') * static_cast<unsigned long long>(factor) + carried) / 10;
    cap = std::min(cap, std::numeric_limits<unsigned long long>::max() / 10);
    unsigned long long whole = 0;
    for (qsizetype i = start; i < wholeEnd; ++i) {
        whole = whole * 10 + (text[i].unicode() - '0');
        if (whole > cap / factor) return cap;
    }
    return std::min(cap, whole * factor + carried);
}

}  // namespace tarvex
