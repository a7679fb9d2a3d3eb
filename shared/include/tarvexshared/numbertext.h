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

}  // namespace tarvex
