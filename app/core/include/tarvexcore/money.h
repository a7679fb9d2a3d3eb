#pragma once
// Money as every screen shows it, and back: the one format and the one reading.

#include <QString>

namespace tarvex {

// "$12.50": dollars with two decimals behind a "$" (C locale), rounded by the one money
// rule of both programs (tarvexorder/money.h: an exact half cent away from zero).
QString MoneyText(double dollars);
// The dollars of such a text (tarvexorder/money.h, MoneyValue: the number after a "$").
double MoneyValue(const QString& text);
// The cents that MoneyText shows for an amount, with its sign ("$-1.50" is -150): what a
// sum or a difference of shown amounts is worked out on. 0 for an amount not finite;
// amounts are held within a thousand billion dollars either way.
long long MoneyCents(double dollars);

}  // namespace tarvex
