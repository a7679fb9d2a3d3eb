#pragma once
// Money as every screen shows it, and back: the one format and the one reading.

#include <QString>

namespace tarvex {

// "$12.50": dollars with two decimals behind a "$" (C locale).
QString MoneyText(double dollars);
// The dollars of such a text: the number after a leading "$" (0 when none is there).
double MoneyValue(const QString& text);

}  // namespace tarvex
