#pragma once
// Numbers read from the texts of edit controls the way both programs always read them:
// the leading number of the text, in the C locale whatever the user's locale, and 0 when
// there is none ("12abc" reads 12, "abc" reads 0). Leading blanks are the C locale's
// white space (space, tab, line end, vertical tab, form feed, carriage return); only the
// digits 0 to 9 are digits.

#include <QString>

namespace tarvex {

// Whether c is one of the digits 0 to 9 (other scripts' digits are no digits here).
inline bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The leading whole number (optional blanks and sign, then digits); 0 when none. A value
// beyond the int range reads as INT_MAX (or INT_MIN when negative).
int LeadingInt(const QString& text);
// The leading decimal number (optional blanks and sign, digits, one "." and digits: "5.",
// ".5"); 0 when none. No exponent. A value beyond the double range reads as the largest
// double (negated when negative), never as an infinity.
double LeadingDouble(const QString& text);
// The leading decimal number, read as LeadingDouble reads it, times factor (above 0) and
// truncated, worked out on the digits as written: "2.05" x 60 is 123, where the binary
// 2.05 x 60 falls a hair under 123. 0 when there is no number or it is not above 0; at
// most cap.
unsigned long long LeadingDecimalTimes(const QString& text, unsigned factor,
                                       unsigned long long cap);

}  // namespace tarvex
