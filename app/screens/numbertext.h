#pragma once
// Numbers read from the texts of edit controls the way the screens always read them:
// the leading number of the text, in the C locale, and 0 when there is none ("12abc"
// reads 12, "abc" reads 0).

#include <QString>

namespace tarvex {

// The leading whole number (optional blanks and sign, then digits); 0 when none.
int LeadingInt(const QString& text);
// The leading decimal number (optional blanks and sign, digits, one "." and digits).
double LeadingDouble(const QString& text);

}  // namespace tarvex
